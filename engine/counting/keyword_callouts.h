// Items named in words in the call-outs of the plans (SILT FENCE, CONSTRUCT
// NEW ADA-COMPLIANT CURB RAMP, INSTALL NEW INLET): one row per keyword rule,
// counted, to be measured, or shown for reference where only existing work
// names it. Read-only over the counting set-up; appends to `out.items`.
#pragma once

#include <vector>

#include "engine/counting/callout_rules.h"
#include "engine/counting/quantity_tables.h"
#include "engine/counting/setup.h"

namespace engine {

// `summaries` are the set's quantity tables and `summarized` the rows they
// gave: what they state is counted there, not again from the call-outs.
void countKeywordCallouts(const CountingSetup& setup, const std::vector<QuantityTable>& summaries,
                          const std::vector<TakeoffItem>& summarized, Counting& out,
                          const KeywordCalloutRules& rules = {}, const SeriesRules& series = {});

}  // namespace engine
