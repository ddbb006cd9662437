// Plant lists of a landscape plan (PLANT LIST, PLANTING SCHEDULE, TREE
// SCHEDULE): a key, a quantity and a name per plant, often grouped under
// TREES, SHRUBS and GROUNDCOVER. The trees they list are the trees to plant:
// those under a TREES heading, or every row of a list that names trees by
// its title or stands on a tree sheet without such headings. Read-only over
// the counting set-up; no state.
#pragma once

#include <vector>

#include "engine/counting/callout_rules.h"
#include "engine/counting/setup.h"

namespace engine {

// One row per list that plants trees: "Proposed trees (7 Acer Rubrum; 4
// Quercus Bicolor)", their number in EA (source table).
std::vector<TakeoffItem> plantedTrees(const CountingSetup& setup, const PlantListRules& rules = {});

}  // namespace engine
