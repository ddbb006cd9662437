/*
 * Rasterises the brand mark in a 256-unit artwork space. Each pixel is sampled on a grid and
 * tested against the rounded square (kMark only) and against the glyph, which is two stroke
 * segments plus a badge circle. The hit counts set the colour and alpha. For kMaskable, samples
 * are mapped outward from the centre before the glyph test, which shrinks the glyph.
 */
#include "tools/assets/mark.h"

#include <algorithm>
#include <cmath>

namespace varnolt::assets {
namespace {

// The artwork is laid out on a 256-unit square and scaled to the size asked.
constexpr double kUnits = 256;
constexpr int kSamples = 4;  // per axis and pixel, for smooth edges
constexpr double kGold[3] = {0.69, 0.553, 0.247};

struct Geometry {
  double squareInset = 8, squareRadius = 56;
  double strokeHalf = 17;  // half the V's stroke width
  double vLeft[2] = {70, 74}, vFoot[2] = {124, 186}, vRight[2] = {170, 92};
  double badge[2] = {184, 70}, badgeRadius = 26;
};

// The glyph's farthest point lies about 107 units from the centre, beyond
// the safe circle's 102; at 0.8 it keeps 17 units clear of the mask.
constexpr double kMaskableGlyphScale = 0.8;

// The projection parameter is clamped to [0, 1], so past either end the distance is measured to
// that end point.
double distToSegment(double px, double py, const double a[2], const double b[2]) {
  double dx = b[0] - a[0], dy = b[1] - a[1];
  double t = std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (a[0] + t * dx), py - (a[1] + t * dy));
}

bool insideRoundedSquare(const Geometry& g, double x, double y) {
  // The corner centres span lo = 64 to hi = 192. A point is inside when it lies within 56 of its
  // clamp onto that inner square: (0, 0) is 90.5 away and outside, while (128, 8) is exactly 56
  // away and inside.
  double lo = g.squareInset + g.squareRadius, hi = kUnits - g.squareInset - g.squareRadius;
  return std::hypot(x - std::clamp(x, lo, hi), y - std::clamp(y, lo, hi)) <= g.squareRadius;
}

bool insideGlyph(const Geometry& g, double x, double y) {
  return distToSegment(x, y, g.vLeft, g.vFoot) <= g.strokeHalf ||
         distToSegment(x, y, g.vFoot, g.vRight) <= g.strokeHalf ||
         std::hypot(x - g.badge[0], y - g.badge[1]) <= g.badgeRadius;
}

}  // namespace

bool parseMarkStyle(std::string_view name, MarkStyle& style) {
  if (name == "mark") style = MarkStyle::kMark;
  else if (name == "full") style = MarkStyle::kFull;
  else if (name == "maskable") style = MarkStyle::kMaskable;
  else return false;
  return true;
}

std::vector<unsigned char> drawMark(MarkStyle style, int size) {
  const Geometry g;
  const double unitsPerPixel = kUnits / size;
  const double glyphScale = style == MarkStyle::kMaskable ? kMaskableGlyphScale : 1.0;
  std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double cover = 0, white = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          double x = (px + (sx + 0.5) / kSamples) * unitsPerPixel;
          double y = (py + (sy + 0.5) / kSamples) * unitsPerPixel;
          // Samples outside the rounded square add neither cover nor white, so kMark corner pixels
          // end with alpha 0.
          if (style == MarkStyle::kMark && !insideRoundedSquare(g, x, y)) continue;
          cover += 1;
          // Dividing by the scale maps a sample outward from the centre. At 0.8, a sample at x =
          // 208 is tested at 228, so the glyph comes out 0.8 times as large.
          double gx = kUnits / 2 + (x - kUnits / 2) / glyphScale, gy = kUnits / 2 + (y - kUnits / 2) / glyphScale;
          if (insideGlyph(g, gx, gy)) white += 1;
        }
      }
      unsigned char* p = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      // White is taken as a fraction of the covered samples only, so a partly covered edge pixel
      // keeps its full colour and its coverage shows in alpha alone.
      double w = cover > 0 ? white / cover : 0;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::lround(255 * (kGold[c] * (1 - w) + w)));
      p[3] = static_cast<unsigned char>(std::lround(255 * cover / (kSamples * kSamples)));
    }
  }
  return rgba;
}

}  // namespace varnolt::assets
