#include "engine/site/site_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/testing/pages.h"

namespace engine {
namespace {

VectorPath pathOf(std::vector<double> pts, bool closed = false) {
  VectorPath p;
  p.pts = std::move(pts);
  p.closed = closed;
  p.len = polylineLength(p.pts);
  return p;
}

// n points from (x0, y) to (x1, y), a little wavy so no two are in line.
std::vector<double> run(double x0, double x1, double y, int n) {
  std::vector<double> pts;
  for (int i = 0; i < n; ++i) pts.insert(pts.end(), {x0 + (x1 - x0) * i / (n - 1), y + (i % 2) * 0.5});
  return pts;
}

std::vector<double> ring(double cx, double cy, double r, int n) {
  std::vector<double> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    pts.insert(pts.end(), {cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return pts;
}

// n points on the straight line from (x0, y0) to (x1, y1).
std::vector<double> spoke(double x0, double y0, double x1, double y1, int n = 12) {
  std::vector<double> pts;
  for (int i = 0; i < n; ++i) pts.insert(pts.end(), {x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * i / (n - 1)});
  return pts;
}

PagePaths pathsOf(std::vector<VectorPath> paths) {
  PagePaths p;
  p.paths = std::move(paths);
  return p;
}

// The lines kept are those a contour line or a pond ring can be made of,
// judged after the pieces are joined.
TEST(SiteLines, KeepsTheLinesAContourOrARingCanBe) {
  struct Case {
    const char* name;
    std::vector<VectorPath> in;
    std::vector<size_t> points;  // of each line kept, in order
  };
  const std::vector<Case> cases = {
      {"two pieces that meet make one contour line",
       {pathOf(spoke(0, 100, 150, 100, 8)), pathOf(spoke(150, 100, 300, 100, 8))},
       {15}},
      {"a long leader of few points goes", {pathOf(run(0, 400, 100, 4))}, {}},
      {"a short open squiggle goes", {pathOf(run(0, 160, 100, 13))}, {}},
      {"a small drawn ring stays", {pathOf(ring(500, 500, 10, 14), true)}, {14}},
      {"a small ring drawn open stays", {pathOf(ring(500, 500, 10, 14))}, {14}},
      {"closed first, then the joined lines",
       {pathOf(run(0, 300, 100, 12)), pathOf(ring(500, 500, 10, 20), true)},
       {20, 12}},
  };
  for (const Case& c : cases) {
    const PagePaths got = siteLines(pathsOf(c.in));
    std::vector<size_t> points;
    for (const VectorPath& p : got.paths) points.push_back(p.pts.size() / 2);
    EXPECT_EQ(points, c.points) << c.name;
    EXPECT_TRUE(got.stitched) << c.name;
  }
}

// Lines once joined are never joined again. Four pieces meet at one point:
// the first has three candidates there and the second two, so neither is
// joined; the last two are. The first two ends left there would join if
// the lines were stitched a second time.
TEST(SiteLines, LinesAlreadyJoinedAreHandedBackAsTheyAre) {
  const std::vector<VectorPath> star = {pathOf(spoke(0, 100, 300, 100)), pathOf(spoke(300, 100, 600, 100)),
                                        pathOf(spoke(300, 100, 300, 400)), pathOf(spoke(300, -200, 300, 100))};
  const PagePaths once = siteLines(pathsOf(star));
  ASSERT_EQ(once.paths.size(), 3u);
  const PagePaths twice = siteLines(once);
  ASSERT_EQ(twice.paths.size(), 3u);
  for (size_t i = 0; i < once.paths.size(); ++i) EXPECT_EQ(twice.paths[i].pts, once.paths[i].pts);
}

TEST(SiteLines, APageMayBeAGradingSheetByItsOwnText) {
  struct Case {
    std::vector<std::string> lines;
    bool may;
  };
  const std::vector<Case> cases = {
      {{"GRADING PLAN", "SCALE: 1\" = 20'"}, true},
      {{"Grading and drainage", "1 IN = 30 FT"}, true},
      {{"GRADING PLAN", "SCALE: N.T.S."}, false},
      {{"SITE PLAN", "SCALE: 1\" = 20'"}, false},
      {{"GRADING PLAN"}, false},
  };
  for (const Case& c : cases) {
    std::vector<testing::Placed> runs;
    double y = 100;
    for (const std::string& t : c.lines) runs.push_back({t, 2000, y += 40, 10});
    EXPECT_EQ(mayReadLinesOf(testing::pageOf(0, runs)), c.may) << c.lines[0] << " / " << c.lines.back();
  }
}

// Kept from the read: the pages that may be grading sheets, within the
// bound, until the index says which are; each handed over once.
TEST(SiteLinesKept, KeepsTheGradingSheetsLinesWithinItsBound) {
  const PageText grading = testing::pageOf(0, {{"GRADING PLAN", 2000, 100, 10}, {"SCALE: 1\" = 20'", 2000, 140, 8}});
  const PageText site = testing::pageOf(1, {{"SITE PLAN", 2000, 100, 10}, {"SCALE: 1\" = 20'", 2000, 140, 8}});
  // A contour line as the read pass hands it over, flat.
  auto contour = [] {
    DrawnPaths d;
    d.pts = run(0, 300, 100, 12);
    d.spans = {{0, 12, 1, false}};
    return d;
  };

  SiteLinesKept kept;
  DrawnPaths a = contour(), b = contour(), c = contour();
  kept.offer(0, grading, a);
  kept.offer(1, site, b);
  kept.offer(2, grading, c);
  EXPECT_TRUE(a.pts.empty());
  EXPECT_FALSE(b.pts.empty());  // not taken over: its lists serve the next page
  EXPECT_EQ(kept.pages(), (std::vector<int>{0, 2}));
  const size_t two = kept.bytes();

  // The index titles page 2 otherwise: it is let go.
  std::vector<Sheet> sheets = {testing::sheetOf(0, "C-3", "", "1\" = 20'"), testing::sheetOf(1, "C-1", "", "1\" = 20'"),
                               testing::sheetOf(2, "C-4", "", "1\" = 20'")};
  sheets[0].title = "GRADING PLAN";
  sheets[1].title = "SITE PLAN";
  sheets[2].title = "UTILITY PLAN";
  kept.keepOnly(sheets);
  EXPECT_EQ(kept.pages(), (std::vector<int>{0}));
  EXPECT_LT(kept.bytes(), two);

  const auto lines = kept.take(0);
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->paths.size(), 1u);
  EXPECT_TRUE(lines->stitched);
  EXPECT_FALSE(kept.take(0));
  EXPECT_EQ(kept.bytes(), 0u);

  // A page past the bound is not kept: it will be read again.
  SiteLinesKept small(heldBytes(siteLines(pagePathsOf(contour()))));
  DrawnPaths d = contour(), e = contour();
  small.offer(0, grading, d);
  small.offer(2, grading, e);
  EXPECT_EQ(small.pages(), (std::vector<int>{0}));
}

}  // namespace
}  // namespace engine
