// Plant lists of a landscape plan (PLANT LIST, PLANTING SCHEDULE, TREE
// SCHEDULE): a key, a quantity and a name per plant, often grouped under
// TREES, SHRUBS and GROUNDCOVER. The trees they list are the trees to plant:
// those under a TREES heading, or every row of a list that names trees by
// its title or stands on a tree sheet without such headings. Read-only over
// the counting set-up; no state.
#pragma once

#include <vector>

#include "engine/counting/setup.h"

namespace engine {

// How a plant list stands, in text heights of its title or rows.
struct PlantListRules {
  size_t titleChars = 40;  // a title line is shorter than this
  int headerRows = 3;      // the header is among this many rows under the title
  double reachDown = 12;   // … which stand at most this far below it
  double reachAcross = 60; // the list's lines start at most this far right of its title
  double rowGap = 3;       // a row further below the last one ends the list
  int misses = 2;          // this many rows in a row that are none of the list's end it
};

// One row per list that plants trees: "Proposed trees (7 Acer Rubrum; 4
// Quercus Bicolor)", their number in EA (source table).
std::vector<TakeoffItem> plantedTrees(const CountingSetup& setup, const PlantListRules& rules = {});

}  // namespace engine
