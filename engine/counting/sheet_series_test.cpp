/*
 * Checks that titles of one series reduce to one key while different plans differ, and that
 * countOverSeries adds up within a series, merges a repeat at the same spot on another sheet and
 * otherwise picks the fullest class. The placement cases share one key table, so each case only
 * chooses pages, positions and whether unread titles form one series.
 */
#include "engine/counting/sheet_series.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Titles of one series give one key; titles of different plans differ.
TEST(SheetSeries, TitlesOfOneSeries) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"CENTRAL AVENUE ROADWAY ELEVATION DESIGN PLAN", "BEACH BOULEVARD ROADWAY ELEVATION DESIGN PLAN", true},
      {"TEMPORARY TRAFFIC CONTROL PLAN FOR SEWER MAIN INSTALLATION ON PAUL AVE, WOOSLEY ST, AND SALINAS AVE - "
       "SHEET 1 OF 15",
       "TEMPORARY TRAFFIC CONTROL PLAN FOR SEWER MAIN INSTALLATION ON PAUL AVE, WOOSLEY ST, AND SALINAS AVE - "
       "SHEET 2 OF 15",
       true},
      {"PLAN AND PROFILE STA 10+00 TO 20+00", "PLAN AND PROFILE STA. 20+00 TO STA. 30+00", true},
      {"SIGNING PLAN - PHASE 1", "SIGNING PLAN - PHASE 2", true},
      {"FIRST FLOOR PLAN", "SECOND FLOOR PLAN", true},
      {"UTILITY PLAN 1", "UTILITY PLAN 2", true},
      {"SR 247 PAVEMENT PLAN", "US 1 PAVEMENT PLAN", true},
      {"SITE PLAN", "UTILITY PLAN", false},
      {"GRADING PLAN OAK ST", "UTILITY PLAN OAK ST", false},
      {"EROSION AND SEDIMENT CONTROL PLAN", "TRAFFIC CONTROL PLAN", false},
      {"SIGNING AND PAVEMENT MARKING PLAN", "SITE AND PAVING PLAN", false},
  };
  for (const auto& c : cases) {
    // Every title must give a non-empty key, so a pair cannot pass as the same series just by both
    // reducing to "".
    EXPECT_FALSE(seriesKey(c.a).empty()) << c.a;
    EXPECT_EQ(seriesKey(c.a) == seriesKey(c.b), c.same) << c.a << " | " << c.b << ": " << seriesKey(c.a);
  }
  EXPECT_EQ(seriesKey(""), "");
  // The street rule takes the whole title, leaving nothing.
  EXPECT_EQ(seriesKey("OCEAN AVENUE"), "");
  EXPECT_EQ(seriesKey("CENTRAL AVENUE ROADWAY PLAN"), "ROADWAY PLAN");
}

TEST(SheetSeries, PlacementsCountedOverTheSet) {
  // Pages 0 and 1 form one series, page 2 another kind, and pages 3 and 4 have unread titles.
  const std::vector<std::string> keys = {"ROADWAY PLAN", "ROADWAY PLAN", "UTILITY PLAN", "", ""};
  // Every placement has text height 10, so the reach is the same for each pair.
  auto at = [](int page, double x, double y) { return Placement{page, x, y, 10}; };
  // With height 10, (110,105) lies 11.2 from (100,100) and merges while (121,100) lies 21 away and
  // does not, so the reach sits between those distances.
  struct Case {
    const char* name;
    std::vector<Placement> placements;
    bool unreadIsSeries;
    size_t count;
    std::vector<int> pages;
  } cases[] = {
      {"a series adds up", {at(0, 100, 100), at(0, 500, 100), at(1, 300, 300)}, false, 3, {0, 1}},
      {"the same spot again on the next sheet", {at(0, 100, 100), at(1, 110, 105), at(1, 300, 300)}, false, 2, {0, 1}},
      {"the same spot twice on one sheet", {at(0, 100, 100), at(0, 105, 100)}, false, 2, {0}},
      {"just beyond the spot", {at(0, 100, 100), at(1, 121, 100)}, false, 2, {0, 1}},
      {"another kind of sheet: the most", {at(0, 100, 100), at(2, 100, 500), at(2, 700, 500)}, false, 2, {2}},
      {"a tie: the earliest", {at(2, 100, 500), at(0, 100, 100)}, false, 1, {0}},
      {"unread titles, each on its own", {at(3, 100, 100), at(4, 300, 100), at(4, 500, 100)}, false, 2, {4}},
      {"unread titles as one series", {at(3, 100, 100), at(4, 300, 100), at(4, 500, 100)}, true, 3, {3, 4}},
  };
  for (const auto& c : cases) {
    SeriesCount got = countOverSeries(c.placements, keys, c.unreadIsSeries);
    EXPECT_EQ(got.count, c.count) << c.name;
    EXPECT_EQ(got.counted.size(), c.count) << c.name;
    EXPECT_EQ(got.pages, c.pages) << c.name;
  }
  // No placements leave no class, so the empty SeriesCount comes back.
  EXPECT_EQ(countOverSeries({}, keys, true).count, 0u);
}

}  // namespace
}  // namespace engine
