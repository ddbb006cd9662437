/*
 * Checks simplifyLine at tolerance 0.05 against a table of lines: near-straight points go, a bend
 * stays, and two points or a closed ring come back whole. In the bend, (2, 0) lies about 1.41 from
 * the chord, so it is kept.
 */
#include "engine/site/contour_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(ContourLines, StoredLinesDropOnlyPointsOnTheLine) {
  struct Case {
    const char* name;
    std::vector<double> in, out;
  };
  const std::vector<Case> cases = {
      {"points on a straight run go", {0, 0, 1, 0.01, 2, 0, 3, -0.01, 4, 0}, {0, 0, 4, 0}},
      {"a bend stays", {0, 0, 1, 0, 2, 0, 2, 1, 2, 2}, {0, 0, 2, 0, 2, 2}},
      {"two points are the line", {0, 0, 5, 5}, {0, 0, 5, 5}},
      // A closed ring: its ends meet, its far points stay.
      {"a ring keeps its shape", {0, 0, 2, 0, 2, 2, 0, 2, 0, 0}, {0, 0, 2, 0, 2, 2, 0, 2, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(simplifyLine(c.in, 0.05), c.out) << c.name;
}

}  // namespace
}  // namespace engine
