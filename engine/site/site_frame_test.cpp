#include "engine/site/site_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/sheet/sheet_class.h"
#include "engine/site/site_test_set.h"

namespace engine {
namespace {

using testing::itemAt;
using testing::locOn;
using testing::sheetOf;

TEST(SiteScale, ReadsTheFeetOneInchStandsFor) {
  struct Case {
    std::optional<std::string> text;
    std::optional<double> feet;
  };
  const std::vector<Case> cases = {
      {"1\" = 30'", 30},
      {"1 IN = 20 FT", 20},
      {"SCALE: 1\"=40'", 40},
      // Architectural scales are a fraction of an inch to a foot: 1/8" to the
      // foot is 8 feet to the inch, never an eighth of a foot.
      {"1/8\" = 1'-0\"", 8},
      {"1/4\" = 1'-0\"", 4},
      {"1 1/2\" = 1'-0\"", 2.0 / 3},
      {"1:120", 10},
      {"N.T.S.", std::nullopt},
      {"NOT TO SCALE", std::nullopt},
      {"AS NOTED", std::nullopt},
      {"1\" = 0'", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    const auto got = parseFeetPerInch(c.text);
    ASSERT_EQ(got.has_value(), c.feet.has_value());
    if (got) { EXPECT_NEAR(*got, *c.feet, 1e-9); }
  }
}

// Sheets titled SITE PLAN unless a title is given.
std::vector<Sheet> sheetsAt(const std::vector<std::optional<std::string>>& scales,
                            const std::vector<std::string>& titles = {}) {
  std::vector<Sheet> out;
  for (size_t i = 0; i < scales.size(); ++i) {
    out.push_back(sheetOf(int(i), "S" + std::to_string(i), "", scales[i]));
    out.back().title = i < titles.size() ? titles[i] : "SITE PLAN";
  }
  classifySheets({}, out);
  return out;
}

TEST(SiteFrame, TheMostCommonScaleMakesTheFrame) {
  const std::string s30 = "1\" = 30'", s20 = "1\" = 20'";
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> scales;
    double feet;  // 0: no frame
    std::vector<int> pages;
    std::vector<std::string> titles = {};
  };
  const std::string eighth = "1/8\" = 1'-0\"";
  const std::vector<Case> cases = {
      {"three at 30 beat two at 20", {s20, s30, s30, s20, s30}, 30, {1, 2, 4}},
      {"of equal groups the one met first", {s20, s30, s30, s20}, 20, {0, 3}},
      {"one sheet per scale is no frame", {s20, s30, std::nullopt}, 0, {}},
      {"not-to-scale sheets are not a group", {"NTS", "N.T.S.", s20}, 0, {}},
      {"architectural site plans at 1/8\" frame at 8 ft", {eighth, eighth, "1/4\" = 1'-0\""}, 8, {0, 1}},
      // Room numbers and grid lines are no contours: floor plans alone are
      // no site, however many share a scale.
      {"floor plans are no site",
       {eighth, eighth, eighth},
       0,
       {},
       {"FIRST FLOOR PLAN", "SECOND FLOOR PLAN", "ROOF PLAN"}},
      {"the site sheets frame a set with more floor plans",
       {eighth, eighth, eighth, s20, s20},
       20,
       {3, 4},
       {"FIRST FLOOR PLAN", "SECOND FLOOR PLAN", "ROOF PLAN", "GRADING PLAN", "UTILITY PLAN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame = chooseFrame(sheetsAt(c.scales, c.titles));
    ASSERT_EQ(frame.has_value(), c.feet != 0);
    if (!frame) continue;
    EXPECT_EQ(frame->feetPerInch, c.feet);
    EXPECT_EQ(frame->pages, c.pages);
  }
}

TEST(SiteFrame, ThePlateIsTheSitePlanElseASiteOrPavingSheet) {
  struct Case {
    std::vector<std::string> titles;
    int plate;
  };
  const std::vector<Case> cases = {
      {{"GRADING PLAN", "PAVING PLAN", "Overall Site Plan"}, 2},
      {{"GRADING PLAN", "Paving and striping", "SITE DETAILS"}, 1},
      {{"GRADING PLAN", "UTILITY PLAN"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Sheet> sheets;
    FrameChoice frame{20, {}};
    for (size_t i = 0; i < c.titles.size(); ++i) {
      sheets.push_back(sheetOf(int(i), "S" + std::to_string(i), "", "1\" = 20'"));
      sheets.back().title = c.titles[i];
      frame.pages.push_back(int(i));
    }
    EXPECT_EQ(plateSheet(sheets, frame), c.plate) << c.titles.back();
  }
}

// A detail sheet at 1" = 10' (page 1) is carried onto a 1" = 20' frame (page
// 0) by the items located on both.
TEST(SiteFrame, TiesNeedThreeAgreeingItems) {
  const Sheet frameSheet = sheetOf(0, "C-1", "", "1\" = 20'"), detail = sheetOf(1, "C-9", "", "1\" = 10'");
  // An item at (fx, fy) in on the frame sheet and (sx, sy) in on the detail.
  struct Pair {
    double fx, fy, sx, sy;
  };
  auto itemsOf = [&](const std::vector<Pair>& pairs) {
    std::vector<TakeoffItem> items;
    for (const Pair& p : pairs)
      items.push_back(itemAt(int(items.size()) + 1, "M" + std::to_string(items.size()), CategoryKey::drainage,
                             {locOn(detail, p.sx, p.sy), locOn(frameSheet, p.fx, p.fy)}));
    return items;
  };
  // On the frame (fx × 20, fy × 20) = (sx × 10 + 100, sy × 10 + 50).
  auto agreeing = [](double sx, double sy) { return Pair{(sx * 10 + 100) / 20, (sy * 10 + 50) / 20, sx, sy}; };
  struct Case {
    const char* name;
    std::vector<Pair> pairs;
    bool tied;
    int points;
  };
  const std::vector<Case> cases = {
      {"two shared items are too few", {agreeing(1, 1), agreeing(5, 3)}, false, 0},
      {"three that agree tie the sheet", {agreeing(1, 1), agreeing(5, 3), agreeing(9, 2)}, true, 3},
      // 40 ft off the others: beyond max(25, 0.25 × 20) ft, left out.
      {"a far pair is left out",
       {agreeing(1, 1), agreeing(5, 3), agreeing(9, 2), {(7 * 10 + 140) / 20.0, 4, 7, 2.5}},
       true,
       3},
      // Kept, but 12 ft apart: more than 0.2 × 20 ft of residual.
      {"pairs that scatter tie nothing",
       {agreeing(1, 1),
        {(5 * 10 + 112) / 20.0, (3 * 10 + 50) / 20.0, 5, 3},
        {(9 * 10 + 88) / 20.0, (2 * 10 + 50) / 20.0, 9, 2}},
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tie = tieSheet(itemsOf(c.pairs), 1, "C-9", 10, 20, {0});
    ASSERT_EQ(tie.has_value(), c.tied);
    if (!tie) continue;
    EXPECT_NEAR(tie->dx, 100, 1e-9);
    EXPECT_NEAR(tie->dy, 50, 1e-9);
    EXPECT_EQ(tie->points, c.points);
    EXPECT_NEAR(tie->residualFt, 0, 1e-9);
    EXPECT_EQ(tie->fromFeetPerInch, 10);
    EXPECT_EQ(tie->via, std::to_string(c.points) + " items called out on both sheets");
  }
}

// Points of a sheet turned a quarter land where they are seen on the
// printed sheet.
TEST(SiteFrame, PagePointsAreTakenAsPrinted) {
  PageText upright, turned;
  upright.width = turned.width = 2592;
  upright.height = turned.height = 1728;
  turned.width = 1728;
  turned.height = 2592;
  turned.rotate = 90;
  const FramePoint a = viewedInches(upright, 72, 1728 - 144);
  EXPECT_DOUBLE_EQ(a.x, 1);
  EXPECT_DOUBLE_EQ(a.y, 2);
  // Turned clockwise: the page's x runs down the printed sheet.
  const FramePoint b = viewedInches(turned, 144, 72);
  EXPECT_DOUBLE_EQ(b.x, 1);
  EXPECT_DOUBLE_EQ(b.y, 2);

  FrameMap map(3, FrameChoice{20, {0, 1}});
  map.tie(2, 10, 100, 50);
  EXPECT_TRUE(map.isFramePage(1));
  EXPECT_FALSE(map.isFramePage(2));
  EXPECT_TRUE(map.onFrame(2));
  EXPECT_DOUBLE_EQ(map.at(0, 2, 3).x, 40);
  EXPECT_DOUBLE_EQ(map.at(2, 2, 3).y, 80);
  EXPECT_FALSE(map.of(locOn(sheetOf(5, "X"), 1, 1)).has_value());
}

}  // namespace
}  // namespace engine
