#include "engine/scalebar/scale_bars.h"

namespace engine {

// Scale bars are not read yet: no conflicts.
std::vector<Conflict> checkScaleBars(const std::vector<PageText>&, const std::vector<Sheet>&) { return {}; }

}  // namespace engine
