#include "engine/scalebar/scale_bars.h"

#include <gtest/gtest.h>

#include "engine/testing/pages.h"

namespace engine {
namespace {

using testing::pageOf;
using testing::Placed;
using testing::sheetOf;

struct Bar {
  std::vector<double> numbers;  // as printed, left to right
  std::vector<double> feet;     // each number's distance from the zero tick
  double pointsPerFoot;
};

// A bar label at (1200, 200) with its numbers 10 points above, centred on
// their ticks; the zero tick 100 points left of the label's centre.
std::vector<Placed> barRuns(const Bar& bar, const char* label = "GRAPHIC SCALE") {
  std::vector<Placed> runs = {{label, 1200, 200, 10}};
  double labelCentre = 1200 + std::string(label).size() * 10 * 0.55 / 2;
  for (size_t i = 0; i < bar.numbers.size(); ++i) {
    std::string text = std::to_string(static_cast<int>(bar.numbers[i]));
    double half = text.size() * 8 * 0.55 / 2;
    runs.push_back({text, labelCentre - 100 + bar.feet[i] * bar.pointsPerFoot - half, 210, 8});
  }
  runs.push_back({"SCALE: 1\" = 30'", 2300, 80, 9});
  return runs;
}

std::vector<Conflict> check(const std::vector<Placed>& runs, std::optional<std::string> scale = "1\" = 30'",
                            int rotate = 0) {
  PageText page = rotate ? pageOf(0, runs, rotate, 1728, 2592) : pageOf(0, runs);
  return checkScaleBars({page}, {sheetOf(0, "C-5", "", std::move(scale))});
}

const Bar kTrue30{{0, 30, 60, 120}, {0, 30, 60, 120}, 2.4};  // 1" = 30'

TEST(ScaleBar, MeasuredAgainstTheTitleBlock) {
  struct Case {
    const char* name;
    Bar bar;
    const char* scale;
    const char* measured;  // nullptr: no conflict
    const char* delta;
  } cases[] = {
      {"agrees", kTrue30, "1\" = 30'", nullptr, nullptr},
      {"bar of another scale", {{0, 30, 60, 120}, {0, 30, 60, 120}, 1.8}, "1\" = 30'", "40", "33%"},
      {"inside the tolerance",
       {{0, 30, 60, 120}, {0, 30, 60, 120}, 72.0 / (30 * 0.881)},
       "1\" = 30'",
       nullptr,
       nullptr},
      {"outside the tolerance", {{0, 30, 60, 120}, {0, 30, 60, 120}, 72.0 / (30 * 0.87)}, "1\" = 30'", "26", "13%"},
      // Numbers left of zero are distances to the left: read as printed, 20
      // 10 0 20 40 would fit as if 10 lay right of zero.
      {"subdivided first segment", {{20, 10, 0, 20, 40}, {-20, -10, 0, 20, 40}, 3.6}, "1\" = 20'", nullptr, nullptr},
      {"subdivided bar of another scale", {{20, 10, 0, 20, 40}, {-20, -10, 0, 20, 40}, 3.6}, "1\" = 30'", "20", "33%"},
      {"numbered right to left", {{60, 30, 15, 0}, {-60, -30, -15, 0}, 2.4}, "1\" = 30'", nullptr, nullptr},
      {"decimal feet", kTrue30, "1 IN. = 30.0 FT", nullptr, nullptr},
      {"title block of 2.5 feet", {{0, 5, 10}, {0, 5, 10}, 72 / 5.0}, "1\"=2.5'", "5", "100%"},
      // Not checked at all.
      {"no zero tick", {{10, 20, 30}, {10, 20, 30}, 1.8}, "1\" = 30'", nullptr, nullptr},
      {"two values only", {{0, 50}, {0, 50}, 1.8}, "1\" = 30'", nullptr, nullptr},
      {"architectural scale", {{0, 30, 60}, {0, 30, 60}, 1.8}, "1/4\" = 1'-0\"", nullptr, nullptr},
      {"two inches to the foot", {{0, 30, 60}, {0, 30, 60}, 1.8}, "2\" = 1'", nullptr, nullptr},
      {"not to scale", {{0, 30, 60}, {0, 30, 60}, 1.8}, "N.T.S.", nullptr, nullptr},
      {"a scale of nothing", {{0, 30, 60}, {0, 30, 60}, 1.8}, "1\" = 0'", nullptr, nullptr},
      // Every tick at one place fixes no slope.
      {"ticks at one place", {{0, 30, 60}, {0, 0, 0}, 2.4}, "1\" = 30'", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto cs = check(barRuns(c.bar), c.scale);
    if (!c.measured) {
      EXPECT_TRUE(cs.empty()) << c.name << ": " << (cs.empty() ? "" : cs[0].headline);
      continue;
    }
    ASSERT_EQ(cs.size(), 1u) << c.name;
    EXPECT_EQ(cs[0].values.at(1).value, c.measured) << c.name;
    EXPECT_EQ(cs[0].delta, c.delta) << c.name;
  }
}

TEST(ScaleBar, ConflictRecord) {
  auto cs = check(barRuns({{0, 30, 60, 120}, {0, 30, 60, 120}, 1.8}));
  ASSERT_EQ(cs.size(), 1u);
  const Conflict& c = cs[0];
  EXPECT_EQ(c.kind, "scale");
  EXPECT_EQ(c.attribute, "Drawing scale");
  EXPECT_EQ(c.subject, "C-5");
  EXPECT_EQ(c.severity, "high");
  EXPECT_EQ(c.headline, "C-5: the title block says 1\" = 30' but the graphic scale bar measures 1\" = 40'");
  EXPECT_EQ(c.why,
            "Anything scaled off this sheet — curb, fence, pipe, pavement — is off by 33% if the wrong scale is used.");
  ASSERT_EQ(c.values.size(), 2u);
  EXPECT_EQ(c.values[0].value, "30");
  EXPECT_EQ(c.values[0].display, "1\" = 30' (title block)");
  ASSERT_EQ(c.values[0].locs.size(), 1u);
  EXPECT_EQ(c.values[0].locs[0].text, "1\" = 30'");
  EXPECT_DOUBLE_EQ(c.values[0].locs[0].y, 80 + (0.85 - 0.22) * 9 / 2);  // the title block's scale line
  EXPECT_EQ(c.values[1].display, "1\" = 40' (graphic scale)");
  EXPECT_EQ(c.values[1].locs[0].text, "graphic scale reads 1\" = 40'");
  EXPECT_DOUBLE_EQ(c.values[1].locs[0].y, 200 + (0.85 - 0.22) * 10 / 2);  // the bar's label
  EXPECT_FALSE(c.id);
}

TEST(ScaleBar, WhatCountsAsLabelAndTicks) {
  Bar wrong{{0, 30, 60, 120}, {0, 30, 60, 120}, 1.8};
  for (const char* label : {"GRAPHIC SCALE", "SCALE IN FEET", "Scale (in feet)", "GRAPHIC SCALE (IN FEET)"})
    EXPECT_EQ(check(barRuns(wrong, label)).size(), 1u) << label;
  for (const char* label : {"SCALE", "SCALE:", "SCALE: 1\" = 30'", "BAR SCALE"})
    EXPECT_TRUE(check(barRuns(wrong, label)).empty()) << label;

  // Stray numbers far to the side, far above, or set at an angle are no ticks
  // and leave a true bar true.
  auto withStray = [](Placed stray) {
    std::vector<Placed> runs = barRuns(kTrue30);
    runs.push_back(stray);
    return runs;
  };
  EXPECT_TRUE(check(withStray({"240", 1545, 210, 8})).empty());      // 300 points right of the label's centre
  EXPECT_TRUE(check(withStray({"240", 1150, 245, 8})).empty());      // 45 points above: more than 4 label heights
  EXPECT_TRUE(check(withStray({"240", 1150, 210, 8, 30})).empty());  // at 30 degrees
  EXPECT_EQ(check(withStray({"240", 1150, 210, 8})).size(), 1u);     // beside the zero tick, it spoils the fit
}

// A sheet stored portrait and turned a quarter shows its bar upright.
TEST(ScaleBar, TurnedSheetReadsAsViewed) {
  // Viewed (vx, vy from the top) is page (y, x) on a 1728 x 2592 page.
  auto turned = [](const Bar& bar) {
    std::vector<Placed> runs;
    for (Placed r : barRuns(bar)) runs.push_back({r.text, 1728 - r.y, r.x, r.size, r.angle + 90});
    return runs;
  };
  Bar wrong{{0, 30, 60, 120}, {0, 30, 60, 120}, 1.8};
  auto cs = check(turned(wrong), "1\" = 30'", 90);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].values[1].value, "40");
  EXPECT_TRUE(check(turned(kTrue30), "1\" = 30'", 90).empty());
}

}  // namespace
}  // namespace engine
