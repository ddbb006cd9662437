// Putting the conflicts and items in order and numbering them, and checking
// that every item's locations land on their sheets.
#pragma once

#include <vector>

#include "engine/model/records.h"

namespace engine {

// Sorted stably by severity (high first), then by first page (a conflict
// without locations last within its severity); each given its id C-01 ….
std::vector<Conflict> numberConflicts(std::vector<Conflict> merged);

// Items without a location dropped, the rest sorted stably by page, inY, inX
// of their first location and numbered from 1.
std::vector<TakeoffItem> numberItems(std::vector<TakeoffItem> counted);

// Marks the items with locations off their sheets VERIFY and returns how many
// were marked. `sheets` holds the Sheet of page p at index p.
int checkOffSheet(std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets);

}  // namespace engine
