// Metrics of the 14 standard fonts, for simple fonts that give no widths, and
// the names under which producers refer to them.
#pragma once

#include <cstddef>
#include <string_view>

namespace pdf {

struct StandardGlyphWidth {
  const char* name;
  int width;  // glyph space (1/1000)
};

struct StandardFontMetrics {
  const char* name;                  // e.g. "Helvetica-Bold"
  const StandardGlyphWidth* glyphs;  // sorted by name
  size_t count;
  int ascent;   // glyph space
  int descent;  // glyph space, negative
  bool fixedPitch;
};

// The standard font a BaseFont names: the 14 names, a subset prefix
// ("ABCDEF+Helvetica"), and the usual aliases (Arial, TimesNewRoman,
// CourierNew, with ",Bold", "-Bold", ",Italic", "-BoldItalic" ... styles).
// nullptr when the name is none of them.
const StandardFontMetrics* findStandardFont(std::string_view baseFont);

// A stand-in for a font that is not standard, chosen by its name and its
// FontDescriptor flags (fixed pitch, serif, symbolic, italic, bold).
const StandardFontMetrics& substituteFont(std::string_view baseFont, int flags);

// The glyph's width, or -1 when the font has no such glyph.
int standardGlyphWidth(const StandardFontMetrics& font, std::string_view glyph);

}  // namespace pdf
