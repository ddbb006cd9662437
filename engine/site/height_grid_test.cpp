#include "engine/site/height_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/site/nearest_vertex.h"
#include "engine/site/site_pond.h"

namespace engine {
namespace {

// The height of one node by the rule itself: every square of bins from the
// node's own, widest last, each searched whole.
double nodeByRule(double x, double y, double bin, const std::vector<GridSample>& samples, double fallback) {
  const double bx = std::floor(x / bin), by = std::floor(y / bin);
  for (int h = 1; h <= 39; h += 2) {
    double sw = 0, swz = 0;
    for (const GridSample& s : samples) {
      if (std::abs(std::floor(s.x / bin) - bx) > h || std::abs(std::floor(s.y / bin) - by) > h) continue;
      const double w = 1 / ((s.x - x) * (s.x - x) + (s.y - y) * (s.y - y) + 1);
      sw += w;
      swz += w * s.z;
    }
    if (sw > 0) return swz / sw;
  }
  return fallback;
}

TEST(HeightGrid, EachNodeTakesTheFirstSquareOfBinsThatHoldsSamples) {
  struct Case {
    const char* name;
    SiteBounds bounds;
    std::vector<GridSample> samples;
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0, 1);
  auto scatter = [&](int n, double w, double h, double pad) {
    std::vector<GridSample> s;
    for (int i = 0; i < n; ++i)
      s.push_back({-pad + u(random) * (w + 2 * pad), -pad + u(random) * (h + 2 * pad), 20 + 10 * u(random)});
    return s;
  };
  const std::vector<Case> cases = {
      {"samples all over", {0, 0, 720, 480}, scatter(300, 720, 480, 0)},
      // Nodes far from the few samples widen their squares ring by ring.
      {"a few samples in one corner", {0, 0, 720, 480}, {{10, 10, 21}, {30, 12, 22}, {12, 40, 23}}},
      {"samples off the bounds count", {0, 0, 300, 200}, scatter(20, 300, 200, 150)},
      // Bins are at least a foot: a tiny site is one bin per foot.
      {"a small site", {0, 0, 20, 10}, scatter(6, 20, 10, 0)},
      {"no samples: the fallback of 0", {0, 0, 100, 100}, {}},
      // A sample more than 39 bins away leaves the far nodes at the mean.
      {"beyond the widest square", {0, 0, 4000, 4000}, {{5, 5, 30}, {15, 5, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = 31;
    const HeightGrid g = interpolateGrid(c.bounds, n, c.samples);
    ASSERT_EQ(g.nx, n);
    ASSERT_EQ(g.ny, n);
    ASSERT_EQ(g.z.size(), size_t(n * n));
    const double bin = std::max({(c.bounds.x1 - c.bounds.x0) / 40, (c.bounds.y1 - c.bounds.y0) / 40, 1.0});
    double mean = 0;
    for (const GridSample& s : c.samples) mean += s.z;
    if (!c.samples.empty()) mean /= double(c.samples.size());
    for (int r = 0; r < n; ++r) {
      for (int col = 0; col < n; ++col) {
        const double x = nodeAt(c.bounds.x0, c.bounds.x1, col, n), y = nodeAt(c.bounds.y0, c.bounds.y1, r, n);
        ASSERT_NEAR(g.z[size_t(r * n + col)], nodeByRule(x, y, bin, c.samples, mean), 1e-4)
            << "node " << col << ", " << r;
      }
    }
  }
}

TEST(HeightGrid, ContourLinesAreThinnedToSamples) {
  ContourLine line{24, {}, "C-2"};
  for (int i = 0; i < 300; ++i) line.pts.insert(line.pts.end(), {double(i), 5});
  ContourLine shortLine{25, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, "C-2"};
  const std::vector<GridSample> s = gridSamples({{1, 2, 26, "spot", "C-2"}}, {line, shortLine});
  // The spot, every 5th of 300 points, every 2nd of 5.
  ASSERT_EQ(s.size(), 1u + 60u + 3u);
  EXPECT_EQ(s[0].z, 26);
  EXPECT_EQ(s[2].x, 5);
  EXPECT_EQ(s[61].z, 25);
  EXPECT_EQ(s[62].x, 2);
}

TEST(HeightGrid, ThePondIsCarvedToItsBottomAndBlendedIntoItsBanks) {
  const SiteBounds bounds{0, 0, 400, 400};
  const int n = 81;  // a node every 5 ft
  // A square pond from (100, 100) to (200, 200); banks over max(20, 0.4 × 20) ft.
  const std::vector<double> ring = {100, 100, 200, 100, 200, 200, 100, 200};
  HeightGrid g = interpolateGrid(bounds, n, {{300, 300, 30}});
  carvePond(g, bounds, ring, 18, 20);
  auto at = [&](double x, double y) { return g.z[size_t(std::lround(y / 5) * n + std::lround(x / 5))]; };
  struct Case {
    const char* name;
    double x, y, z;
  };
  const std::vector<Case> cases = {
      {"inside", 150, 150, 18},
      {"on the edge", 100, 150, 18},
      // d = 10 of 20: u = 0.5, u²(3 − 2u) = 0.5.
      {"half way up the bank", 90, 150, 18 + (30 - 18) * 0.5},
      {"at the top of the bank", 80, 150, 30},
      {"far off", 350, 50, 30},
  };
  for (const Case& c : cases) EXPECT_NEAR(at(c.x, c.y), c.z, 1e-4) << c.name;
}

TEST(PondRing, SignedDistanceIsNegativeInside) {
  const std::vector<double> ring = {0, 0, 10, 0, 10, 10, 0, 10};
  EXPECT_DOUBLE_EQ(signedRingDistance(ring, 5, 5), -5);
  EXPECT_DOUBLE_EQ(signedRingDistance(ring, 5, 12), 2);
  EXPECT_DOUBLE_EQ(signedRingDistance(ring, -3, 5), 3);  // the closing edge counts
  // Placed at (100, 100) and sized to four times its area: twice as wide.
  const std::vector<double> placed = placeOutline(ring, {100, 100}, 400);
  EXPECT_EQ(placed, (std::vector<double>{90, 90, 110, 90, 110, 110, 90, 110}));
  EXPECT_EQ(placeOutline(ring, {100, 100}, std::nullopt), (std::vector<double>{95, 95, 105, 95, 105, 105, 95, 105}));
}

// The grid index finds what a search of every vertex finds.
TEST(NearestVertex, AgreesWithASearchOfEveryVertex) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> u(0, 500);
  std::vector<std::vector<double>> lines(40);
  for (auto& l : lines)
    for (int k = 0; k < 30; ++k) l.insert(l.end(), {std::round(u(random)), std::round(u(random))});
  // Two lines sharing a vertex: the first of them wins.
  lines[7].insert(lines[7].end(), {250.5, 250.5});
  lines[3].insert(lines[3].end(), {250.5, 250.5});
  std::vector<const std::vector<double>*> refs;
  for (const auto& l : lines) refs.push_back(&l);
  for (double radius : {3.0, 12.0, 40.0}) {
    const NearestVertex index(refs, radius);
    for (int q = 0; q < 400; ++q) {
      const double x = q == 0 ? 250.5 : u(random), y = q == 0 ? 250.5 : u(random);
      std::optional<size_t> want;
      double best = radius;
      for (size_t i = 0; i < lines.size(); ++i)
        for (size_t k = 0; k < lines[i].size(); k += 2) {
          const double d = std::hypot(lines[i][k] - x, lines[i][k + 1] - y);
          if (d < best) best = d, want = i;
        }
      ASSERT_EQ(index.nearest(x, y), want) << "query " << q << " radius " << radius;
    }
  }
}

}  // namespace
}  // namespace engine
