// Sheets of one series, and how what they place is counted over the set.
//
// A plan set draws one kind of plan sheet after sheet for different streets,
// stretches, areas or phases (CENTRAL AVENUE ROADWAY PLAN, OCEAN AVENUE
// ROADWAY PLAN; TRAFFIC CONTROL PLAN - SHEET 1 OF 15, - SHEET 2 OF 15): what
// each sheet of a series shows is its own, so the series' placements add up.
// Sheets of different kinds over one site (SITE PLAN, UTILITY PLAN) draw the
// same things again, so only the one that shows the most counts. Pure
// functions; no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/callout_rules.h"

namespace engine {

// The kind of plan a title names, without the streets, stations, areas,
// phases and sheet counts that tell the sheets of one series apart
// (ROADWAY PLAN for CENTRAL AVENUE ROADWAY PLAN); "" for an unread title or
// one that names nothing else.
std::string seriesKey(std::string_view title);

// One placement of a thing: its page and its centre and text height in
// the page's points.
struct Placement {
  int page = 0;
  double x = 0, y = 0;
  double size = 0;
};

struct SeriesCount {
  size_t count = 0;
  std::vector<size_t> counted;  // indexes of the placements counted, in their order
  std::vector<int> pages;       // the pages counted, in page order
};

// The placements counted: `keyOfPage` holds the seriesKey of each page's
// title. Within a series they add up, a placement at the spot of one on an
// earlier sheet of the series counted once; of several series, or sheets of
// different kinds, the one with the most counts (the earliest on a tie).
// Sheets whose titles were not read count as one series when
// `unreadIsSeries`, else each on its own.
SeriesCount countOverSeries(const std::vector<Placement>& placements, const std::vector<std::string>& keyOfPage,
                            bool unreadIsSeries, const SeriesRules& rules = {});

}  // namespace engine
