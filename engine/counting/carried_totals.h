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

#include "engine/counting/quantity_tables.h"
#include "engine/counting/setup.h"

namespace engine {

// How a carried column stands, in text heights of its total.
struct CarriedTotalRules {
  double rowSlack = 1.5;      // the carried totals stand this near the carried row's label, across
  double columnSlack = 1;     // a column's unit and heading overlap its total widened by this much
  double headingReach = 40;   // a column's heading stands at most this far above its unit
  double pieceGap = 0.25;     // pieces of one word stand closer than this along their line
  double sameLine = 0.5;      // pieces of one line of a heading start this close across
};

// One conflict per pay item whose carried column's unit differs from the
// unit of the summary row of the same description (kind cross-sheet,
// attribute "Unit", medium). `summary` are the summary's rows as read.
std::vector<Conflict> carriedUnitConflicts(const CountingSetup& setup, const std::vector<QuantityRow>& summary,
                                           const CarriedTotalRules& rules = {});

}  // namespace engine
