#include "engine/sheet/tag_outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/testing/drawn_paths.h"

namespace engine {
namespace {

// The points of a regular polygon of n corners round (cx, cy), the first at
// angle `turn` degrees, with its corners cut to `steps` points along each side.
std::vector<double> polygon(int n, double cx, double cy, double r, double turn = 0, int steps = 1) {
  std::vector<double> pts;
  for (int i = 0; i < n; ++i)
    for (int s = 0; s < steps; ++s) {
      double a = (turn + 360.0 * i / n) * std::numbers::pi / 180,
             b = (turn + 360.0 * (i + 1) / n) * std::numbers::pi / 180;
      double t = static_cast<double>(s) / steps;
      pts.push_back(cx + r * ((1 - t) * std::cos(a) + t * std::cos(b)));
      pts.push_back(cy + r * ((1 - t) * std::sin(a) + t * std::sin(b)));
    }
  return pts;
}

// A box with rounded ends (a pill) w wide and h tall round (cx, cy).
std::vector<double> pill(double cx, double cy, double w, double h) {
  std::vector<double> pts;
  const double r = h / 2;
  for (int end = 0; end < 2; ++end)
    for (int k = 0; k <= 12; ++k) {
      double a = (end == 0 ? -90 : 90) + 180.0 * k / 12;
      double x = (end == 0 ? cx + w / 2 - r : cx - w / 2 + r) + r * std::cos(a * std::numbers::pi / 180);
      pts.push_back(x), pts.push_back(cy + r * std::sin(a * std::numbers::pi / 180));
    }
  return pts;
}

TEST(TagOutlines, ShapesByTheirPointsHoweverWritten) {
  struct Case {
    const char* what;
    std::vector<double> pts;
    OutlineShape shape;
  } cases[] = {
      {"a circle of many points", polygon(72, 0, 0, 10), OutlineShape::ellipse},
      {"a hexagon", polygon(6, 0, 0, 10), OutlineShape::hexagon},
      {"a hexagon written as a staircase of short steps", polygon(6, 0, 0, 10, 0, 24), OutlineShape::hexagon},
      {"a box", {0, 0, 30, 0, 30, 14, 0, 14}, OutlineShape::box},
      {"a diamond", {15, 0, 30, 10, 15, 20, 0, 10}, OutlineShape::diamond},
      {"a pill", pill(0, 0, 28, 14), OutlineShape::rounded},
  };
  for (const auto& c : cases) EXPECT_EQ(shapeOf(c.pts).shape, c.shape) << c.what;
}

TextLine shortText(const std::string& text, double x, double y, double size = 9) {
  TextLine l;
  l.text = text;
  l.size = size;
  l.x = x, l.y = y;
  l.x0 = x, l.x1 = x + 0.6 * size * static_cast<double>(text.size());
  l.y0 = y - 0.2 * size, l.y1 = y + 0.8 * size;
  return l;
}

// Each short text gets the smallest outline drawn round it: a hexagon before
// the filled rectangle the size of the hexagon behind it, never a mask the
// size of the text, and a symbol drawn in pieces by the ring its strokes
// close. A text no outline closes, or a long one, gets none.
TEST(TagOutlines, TheOutlineRoundEachShortText) {
  PageText page;
  page.width = 1200, page.height = 800;
  page.lines = {shortText("98", 100, 100), shortText("09", 300, 100), shortText("AF06", 500, 100),
                shortText("KITCHEN", 700, 100), shortText("12", 900, 100)};
  std::vector<std::vector<double>> paths = {
      polygon(6, 105.4, 100 + 0.3 * 9, 12),                    // round 98
      {93, 90.5, 118, 90.5, 118, 113.5, 93, 113.5},            // and the box behind it
      polygon(72, 305.4, 100 + 0.3 * 9, 14),                   // a bubble round 09
      {299.5, 97.9, 311.3, 97.9, 311.3, 107.5, 299.5, 107.5},  // and its text's mask
  };
  // AF06's hexagon drawn as two open strokes.
  std::vector<double> hex = polygon(6, 510.8, 100 + 0.3 * 9, 14);
  std::vector<double> half1(hex.begin(), hex.begin() + 8), half2(hex.begin() + 6, hex.end());
  half2.push_back(hex[0]), half2.push_back(hex[1]);
  DrawnPaths d = testing::drawn(paths, true);
  DrawnPaths pieces = testing::drawn({half1, half2}, false);
  for (auto& s : pieces.spans) s.first += static_cast<uint32_t>(d.pts.size());
  d.pts.insert(d.pts.end(), pieces.pts.begin(), pieces.pts.end());
  d.spans.insert(d.spans.end(), pieces.spans.begin(), pieces.spans.end());
  std::map<std::string, OutlineShape> got;
  for (const auto& o : tagOutlines(page, d)) got[page.lines[o.line].text] = o.shape;
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got["98"], OutlineShape::hexagon);
  EXPECT_EQ(got["09"], OutlineShape::ellipse);
  EXPECT_TRUE(got.count("AF06"));  // its ring, of whatever shape the rays make of the pieces
}

}  // namespace
}  // namespace engine
