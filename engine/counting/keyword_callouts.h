// Items named in words in the call-outs of the plans (SILT FENCE, CONSTRUCT
// NEW ADA-COMPLIANT CURB RAMP, INSTALL NEW INLET): one row per keyword rule,
// counted, to be measured, or shown for reference where only existing work
// names it. Read-only over the counting set-up; appends to `out.items`.
#pragma once

#include <vector>

#include "engine/counting/quantity_tables.h"
#include "engine/counting/setup.h"

namespace engine {

// How the keyword pass reads a call-out, in words and text heights.
struct KeywordCalloutRules {
  size_t blockChars = 90;    // longer blocks are notes, not call-outs
  size_t listedSheets = 6;   // sheets named in a reason before " and <k> more"
  // An existing-work mark qualifies a keyword when it stands this many words
  // before it at most (EXISTING 48" PRECAST STORM MANHOLE); so does a mark
  // of new work (INSTALL NEW INLET … TO EXISTING INLET is a new inlet).
  size_t qualifierReachWords = 4;
  double largestStatedCount = 99;  // a call-out states at most this many of a thing ((2) BOLLARDS)
};

// `summaries` are the set's quantity tables and `summarized` the rows they
// gave: what they state is counted there, not again from the call-outs.
void countKeywordCallouts(const CountingSetup& setup, const std::vector<QuantityTable>& summaries,
                          const std::vector<TakeoffItem>& summarized, Counting& out,
                          const KeywordCalloutRules& rules = {});

}  // namespace engine
