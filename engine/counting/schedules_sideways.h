// Schedules drawn on their side, as many window and door schedules are: the
// marks head the columns (AG01 AG02 AF01, under a label such as WINDOW REF.
// or none), each column often shows an elevation drawing of its type, and
// the attributes run down the side below (TYPE, WIDTH, HEIGHT, QUANTITY
// REQUIRED …), each row's label left of the marks and its values under them.
// Used by the schedule reader (schedules.cpp).
#pragma once

#include <string>
#include <vector>

#include "engine/counting/schedules.h"
#include "engine/sheet/viewed.h"

namespace engine {

// Reads the title's table when it is drawn on its side into `out` (its rows,
// one per mark, and its table); false when it is not (no row of marks with
// known attribute rows beneath it). `rows` are the lines under the title.
bool readSideways(const PageText& page, const Sheet* sheet, const std::string& title, const UprightLine& titleAt,
                  const std::vector<std::vector<PlacedLine>>& rows, const ScheduleRules& rules, Schedules& out);

}  // namespace engine
