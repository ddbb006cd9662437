#include "engine/counting/count_items.h"

namespace engine {

// The counting rules are not in yet: nothing is counted.
Counting countItems(const std::vector<PageText>&, const std::vector<Sheet>&) { return {}; }

}  // namespace engine
