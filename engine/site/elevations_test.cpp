/*
 * Checks the two text readers row by row, each string against both its contour-label and its
 * spot-elevation value, and checks elevationBand on small sets of contour and spot values against
 * the bounds expected. Every row runs under SCOPED_TRACE, so a failure names its row.
 */
#include "engine/site/elevations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(SiteElevations, LabelsAndSpotsByTheirForm) {
  struct Case {
    const char* text;
    std::optional<double> contour, spot;
  };
  // The rows mark the edges of each form: a one- or four-digit whole number, three decimals, a
  // one-digit whole part before the decimals, a trailing dot, a prefix or a percent sign all read
  // as neither.
  const std::vector<Case> cases = {
      {"24", 24, std::nullopt},
      {" 105 ", 105, std::nullopt},
      {"7", std::nullopt, std::nullopt},
      {"1050", std::nullopt, std::nullopt},
      {"24.5", std::nullopt, 24.5},
      {"24.50", std::nullopt, 24.5},
      {"24.505", std::nullopt, std::nullopt},
      {"4.50", std::nullopt, std::nullopt},
      {"24.", std::nullopt, std::nullopt},
      {"EL 24", std::nullopt, std::nullopt},
      {"1.5%", std::nullopt, std::nullopt},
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
  // Worked rows: in the first, 12 lies off the run 96…100 of step 1, so the band is that run one
  // step wider, 95 to 101. With only spots 101.25 and 104.5, widening by 2 gives 99.25 to 106.5.
  // With contours present, the spot 3 is ignored.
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

}  // namespace
}  // namespace engine
