// Tables whose totals are carried to the set's summary of quantities (TOTALS
// CARRIED TO THE GENERAL SUMMARY): one column per pay item, its description
// in the column's heading (often set on its side, and the drawing program
// breaks such text into pieces), its unit in a row under the heading, its
// total in the carried row. A column and the summary's row of the same
// description are one pay item: where they print different units (FT. on
// the sheet, EACH in the summary), the sheets disagree on how it is paid.
// Read-only over the counting set-up; no state.
#pragma once

#include <vector>

#include "engine/counting/callout_rules.h"
#include "engine/counting/quantity_tables.h"
#include "engine/counting/setup.h"

namespace engine {

// One conflict per pay item whose carried column's unit differs from the
// unit of the summary row of the same description (kind cross-sheet,
// attribute "Unit", medium). `summary` are the summary's rows as read.
std::vector<Conflict> carriedUnitConflicts(const CountingSetup& setup, const std::vector<QuantityRow>& summary,
                                           const CarriedTotalRules& rules = {});

}  // namespace engine
