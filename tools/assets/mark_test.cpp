/*
 * Checks drawMark's output: the buffer size, the corner alpha per style, that opaque white
 * survives even at 16 pixels, and that the maskable glyph stays inside the safe circle. It also
 * checks parseMarkStyle's names. Pixels are read through at(), which uses the same row-major RGBA
 * layout drawMark writes.
 */
#include "tools/assets/mark.h"

#include <gtest/gtest.h>

#include <cmath>

namespace varnolt::assets {
namespace {

struct Pixel {
  unsigned char r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

Pixel at(const std::vector<unsigned char>& rgba, int size, int x, int y) {
  const unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// True when some pixel is opaque pure white, which needs every sample of that pixel to fall inside
// the glyph.
bool hasWhite(const std::vector<unsigned char>& rgba) {
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255 && rgba[i + 3] == 255) return true;
  return false;
}

TEST(DrawMark, EachStyleAndSizeHasItsBackgroundAndAVisibleGlyph) {
  struct Case {
    MarkStyle style;
    int size;
    bool transparentCorners;
  };
  for (const Case& c : {Case{MarkStyle::kMark, 16, true}, Case{MarkStyle::kMark, 64, true},
                        Case{MarkStyle::kFull, 180, false}, Case{MarkStyle::kMaskable, 512, false}}) {
    SCOPED_TRACE(c.size);
    auto rgba = drawMark(c.style, c.size);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(c.size) * c.size * 4);
    for (auto [x, y] : {std::pair{0, 0}, {c.size - 1, 0}, {0, c.size - 1}, {c.size - 1, c.size - 1}})
      EXPECT_EQ(at(rgba, c.size, x, y).a, c.transparentCorners ? 0 : 255);
    // The middle of the left edge lies on the background square in every style.
    EXPECT_EQ(at(rgba, c.size, c.size / 8, c.size / 2).a, 255);
    EXPECT_TRUE(hasWhite(rgba)) << "the V is lost at this size";
    if (!c.transparentCorners) {
      for (size_t i = 3; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], 255) << "a full-bleed icon has no see-through pixel";
      }
    }
  }
}

TEST(DrawMark, MaskableGlyphStaysInsideTheSafeCircle) {
  const int size = 512;
  auto rgba = drawMark(MarkStyle::kMaskable, size);
  const Pixel background = at(rgba, size, 0, 0);
  // The safe radius is 0.4 × 512 = 204.8 pixels, and every pixel whose centre lies farther out
  // must equal the corner pixel.
  const double centre = size / 2.0, safe = kMaskableSafeRadius * size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > safe) {
        ASSERT_EQ(at(rgba, size, x, y), background) << "glyph outside the safe zone at " << x << "," << y;
      }
    }
  }
  // The plain mark reaches beyond it, so the shrinking is what keeps it in.
  auto full = drawMark(MarkStyle::kFull, size);
  bool outside = false;
  for (int y = 0; y < size && !outside; ++y)
    for (int x = 0; x < size && !outside; ++x)
      outside = std::hypot(x + 0.5 - centre, y + 0.5 - centre) > safe && !(at(full, size, x, y) == background);
  EXPECT_TRUE(outside);
}

TEST(DrawMark, StyleNames) {
  MarkStyle style = MarkStyle::kFull;
  EXPECT_TRUE(parseMarkStyle("maskable", style));
  EXPECT_EQ(style, MarkStyle::kMaskable);
  EXPECT_TRUE(parseMarkStyle("mark", style));
  EXPECT_EQ(style, MarkStyle::kMark);
  // Names are matched case-sensitively.
  EXPECT_FALSE(parseMarkStyle("Mark", style));
  EXPECT_FALSE(parseMarkStyle("", style));
}

}  // namespace
}  // namespace varnolt::assets
