// "Discrepancies.md" and the count of index pages in front of the sheets.
#pragma once

#include <string>

#include "engine/model/records.h"

namespace engine {

// 1 for up to 26 sheets, then one more for every further 40 or part of 40.
int indexPageCount(const TakeoffResult& result);

std::string writeDiscrepancies(const TakeoffResult& result);

}  // namespace engine
