// The check of each sheet's drawn scale bar against its title-block scale.
#pragma once

#include <vector>

#include "engine/model/records.h"

namespace engine {

// Scale conflicts, without `id`.
std::vector<Conflict> checkScaleBars(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets);

}  // namespace engine
