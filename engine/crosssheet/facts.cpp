#include "engine/crosssheet/facts.h"

namespace engine {

// The labelled-value rules are not in yet: no facts, no conflicts.
std::vector<Fact> harvestFacts(const std::vector<PageText>&, const std::vector<Sheet>&) { return {}; }
std::vector<Conflict> compareFacts(const std::vector<Fact>&) { return {}; }

}  // namespace engine
