// The brand mark as a raster: a gold square with a white "V" whose right
// stroke ends in a count badge. Drawn anew at each size (not scaled from one
// image), so that small icons keep crisp edges. Pure; no I/O, no throws.
#pragma once

#include <string_view>
#include <vector>

namespace varnolt::assets {

enum class MarkStyle {
  kMark,      // rounded square on a transparent background (logo, favicons, square icons)
  kFull,      // full-bleed square background (home-screen icons that round their own corners)
  kMaskable,  // full-bleed background, glyph shrunk into the maskable icon's safe circle
};

// "mark", "full" or "maskable"; false for any other name.
bool parseMarkStyle(std::string_view name, MarkStyle& style);

// size x size pixels, RGBA, row by row from the top (size > 0).
std::vector<unsigned char> drawMark(MarkStyle style, int size);

// Radius of a maskable icon's safe zone as a fraction of its side: the
// central 80 % circle that every launcher's mask keeps.
inline constexpr double kMaskableSafeRadius = 0.4;

}  // namespace varnolt::assets
