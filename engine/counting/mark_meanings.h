// One mark for two things: a mark that the set's schedules give two sizes,
// that two schedules describe differently, or that one schedule or list
// makes a door and another a window. Read-only over the counting set-up.
#pragma once

#include "engine/counting/setup.h"

namespace engine {

// Adds a conflict for every mark the set's schedules and lists give two
// meanings.
void oneMarkTwoThings(const CountingSetup& setup, Counting& out);

}  // namespace engine
