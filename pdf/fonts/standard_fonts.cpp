#include "pdf/fonts/standard_fonts.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pdf {
namespace {

#include "pdf/fonts/standard_metrics_data.inc"

// Linear scan of kStandardFonts comparing whole names, with case mattering.
const StandardFontMetrics* byExactName(std::string_view name) {
  for (const auto& f : kStandardFonts)
    if (name == f.name) return &f;
  return nullptr;
}

// Also drops spaces, so "Times New Roman" compares as "timesnewroman".
std::string lower(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += char(std::tolower(uint8_t(c)));
  return out;
}

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// Six uppercase letters and a plus sign, with at least one character after it:
// "ABCDEF+Courier-Bold" gives "Courier-Bold".
std::string_view withoutSubsetPrefix(std::string_view name) {
  if (name.size() > 7 && name[6] == '+' &&
      std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
    return name.substr(7);
  return name;
}

// Times uses "-Roman" when plain and "Italic" when slanted, while the other families use no suffix
// when plain and "Oblique": ("Times", true, true) gives "Times-BoldItalic". The dereference needs
// every family and style passed in to exist in kStandardFonts.
const StandardFontMetrics& styled(std::string_view family, bool bold, bool italic) {
  std::string name(family);
  bool times = family == "Times";
  if (bold || italic) {
    name += '-';
    if (bold) name += "Bold";
    if (italic) name += times ? "Italic" : "Oblique";
  } else if (times) {
    name += "-Roman";
  }
  return *byExactName(name);
}

}  // namespace

const StandardFontMetrics* findStandardFont(std::string_view baseFont) {
  baseFont = withoutSubsetPrefix(baseFont);
  if (const StandardFontMetrics* exact = byExactName(baseFont)) return exact;
  // "Arial,BoldItalic" cuts at the comma and "TimesNewRomanPS-BoldItalicMT" at the hyphen; with no
  // separator the style is empty.
  size_t cut = baseFont.find_first_of(",-");
  std::string family = lower(baseFont.substr(0, cut));
  std::string style = cut == std::string_view::npos ? "" : lower(baseFont.substr(cut + 1));
  // Only the first matching suffix is trimmed, and only when something remains:
  // "timesnewromanpsmt" and "timesnewromanps" both give "timesnewroman".
  for (std::string_view suffix : {"psmt", "mt", "ps"}) {
    if (family.size() > suffix.size() && family.ends_with(suffix)) {
      family.resize(family.size() - suffix.size());
      break;
    }
  }
  std::string_view canonical;
  if (family == "helvetica" || family == "arial") canonical = "Helvetica";
  else if (family == "times" || family == "timesnewroman" || family == "timesroman") canonical = "Times";
  else if (family == "courier" || family == "couriernew") canonical = "Courier";
  else if (family == "symbol") return byExactName("Symbol");
  else if (family == "zapfdingbats") return byExactName("ZapfDingbats");
  else return nullptr;
  // After trailing suffixes are dropped, the style must equal one of these or the name is refused,
  // as with "black" from "Arial-Black". Bold and italic are then read from the untrimmed style.
  for (std::string_view known : {"", "roman", "bold", "italic", "oblique", "bolditalic", "boldoblique", "regular"}) {
    std::string s = style;
    for (std::string_view suffix : {"psmt", "mt", "ps"})
      if (s.ends_with(suffix)) s.resize(s.size() - suffix.size());
    if (s == known)
      return &styled(canonical, contains(style, "bold"), contains(style, "italic") || contains(style, "oblique"));
  }
  return nullptr;
}

const StandardFontMetrics& substituteFont(std::string_view baseFont, int flags) {
  if (const StandardFontMetrics* standard = findStandardFont(baseFont)) return *standard;
  std::string name = lower(withoutSubsetPrefix(baseFont));
  // Bit 1 << 18 is ForceBold and bit 1 << 6 is Italic among the FontDescriptor flags; below, 1 is
  // FixedPitch and 2 is Serif.
  bool bold = contains(name, "bold") || contains(name, "black") || contains(name, "heavy") || (flags & (1 << 18));
  bool italic = contains(name, "italic") || contains(name, "oblique") || (flags & (1 << 6));
  // Order matters: fixed pitch wins over serif, and "sans" anywhere in the name rules out Times
  // even with the Serif flag, so "OpenSans-Regular" with flags 2 gives Helvetica.
  if (contains(name, "courier") || contains(name, "mono") || (flags & 1)) return styled("Courier", bold, italic);
  if (!contains(name, "sans") &&
      (contains(name, "times") || contains(name, "roman") || contains(name, "serif") || (flags & 2)))
    return styled("Times", bold, italic);
  return styled("Helvetica", bold, italic);
}

int standardGlyphWidth(const StandardFontMetrics& font, std::string_view glyph) {
  const StandardGlyphWidth* end = font.glyphs + font.count;
  const StandardGlyphWidth* it =
      std::lower_bound(font.glyphs, end, glyph,
                       [](const StandardGlyphWidth& g, std::string_view n) { return std::string_view(g.name) < n; });
  // The table must be sorted by name. -1 also covers a glyph the font simply lacks, such as "A" in
  // Symbol.
  return it != end && glyph == it->name ? it->width : -1;
}

}  // namespace pdf
