// What a run adds up: per-category totals, the truth summary and the notes.
#pragma once

#include <string>
#include <vector>

#include "engine/model/records.h"

namespace engine {

// One total per category in table order, for the families present or when it
// has items. `items` are numbered and off-sheet checked.
std::vector<CategoryTotal> buildTotals(const std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets);

TruthSummary buildTruth(const std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets, int offSheet);

// The counting step's notes, then the scanned sheets and the unnumbered ones.
std::vector<std::string> buildNotes(const std::vector<std::string>& countingNotes, const std::vector<Sheet>& sheets);

}  // namespace engine
