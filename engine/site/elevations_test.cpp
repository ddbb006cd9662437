#include "engine/site/elevations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/crosssheet/test_pages.h"
#include "engine/site/site_frame.h"

namespace engine {
namespace {

TEST(SiteElevations, LabelsAndSpotsByTheirForm) {
  struct Case {
    const char* text;
    std::optional<double> contour, spot;
  };
  const std::vector<Case> cases = {
      {"24", 24, std::nullopt},      {" 105 ", 105, std::nullopt}, {"7", std::nullopt, std::nullopt},
      {"1050", std::nullopt, std::nullopt}, {"24.5", std::nullopt, 24.5}, {"24.50", std::nullopt, 24.5},
      {"24.505", std::nullopt, std::nullopt}, {"4.50", std::nullopt, std::nullopt}, {"24.", std::nullopt, std::nullopt},
      {"EL 24", std::nullopt, std::nullopt}, {"1.5%", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(contourLabelValue(c.text), c.contour);
    EXPECT_EQ(spotElevationValue(c.text), c.spot);
  }
}

TEST(SiteElevations, TheBandIsTheLongestEvenRunOneStepWider) {
  constexpr double kInf = INFINITY;
  struct Case {
    const char* name;
    std::vector<double> contours, spots;
    double low, high;
  };
  const std::vector<Case> cases = {
      {"a stray label far below the run", {12, 96, 97, 98, 99, 100}, {}, 95, 101},
      {"of runs of equal span the higher", {100, 102, 104, 110, 112, 114}, {}, 108, 116},
      {"a single value", {50}, {}, 49, 51},
      {"repeats count once", {50, 50, 51, 51, 52}, {3}, 49, 53},
      // Steps met equally often: the lower one, met first going upward.
      {"the first of equally frequent steps", {10, 12, 14, 15, 16}, {}, 8, 18},
      {"spots alone widen by two", {}, {101.25, 104.5}, 99.25, 106.5},
      {"nothing at all is unbounded", {}, {}, -kInf, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElevationBand band = elevationBand(c.contours, c.spots);
    EXPECT_DOUBLE_EQ(band.low, c.low);
    EXPECT_DOUBLE_EQ(band.high, c.high);
  }
}

// The figures of a structure schedule printed on a frame sheet are the
// table's rims and inverts, within the band the plan's contours give, but no
// heights on the plan; the plan's own labels and spots beside it stay.
TEST(SiteElevations, ScheduleFiguresAreNoElevations) {
  std::vector<testing::Placed> lines = {{"STORM STRUCTURE SCHEDULE", 130, 1500, 12},
                                        {"STRUCTURE", 137, 1481, 9},
                                        {"TYPE", 228, 1481, 9},
                                        {"RIM", 461, 1481, 9},
                                        {"INVERT", 513, 1481, 9}};
  const char* rows[][3] = {{"CB-1", "24.50", "19.25"}, {"CB-2", "23.10", "18.40"}, {"CB-3", "22.75", "20.05"}};
  double y = 1465;
  for (const auto& r : rows) {
    lines.push_back({r[0], 154, y, 9});
    lines.push_back({"TYPE C", 223, y, 9});
    lines.push_back({r[1], 458, y, 9});
    lines.push_back({r[2], 518, y, 9});
    y -= 16;
  }
  // The plan: contours every two feet and one spot, away from the table.
  double x = 1200;
  for (const char* z : {"18", "20", "22", "24", "26"}) lines.push_back({z, x += 60, 900, 8});
  lines.push_back({"21.40", 1500, 700, 8});
  const std::vector<PageText> pages = {testing::pageOf(0, lines)};
  std::vector<Sheet> sheets = {testing::sheetOf(0, "C-4.0", "1\" = 20'")};
  sheets[0].title = "STORM DRAINAGE PLAN";
  const FrameMap frame(1, FrameChoice{20, {0}});

  ElevationBand band;
  const std::vector<ElevationPoint> got = readElevations(pages, sheets, frame, band);
  std::vector<double> z;
  for (const ElevationPoint& e : got) z.push_back(e.z);
  EXPECT_EQ(z, (std::vector<double>{18, 20, 22, 24, 26, 21.4}));
  EXPECT_DOUBLE_EQ(band.low, 16);
  EXPECT_DOUBLE_EQ(band.high, 28);
}

}  // namespace
}  // namespace engine
