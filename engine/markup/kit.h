// The document kit that "Overlay.pdf" and "Summary.pdf" share: the house
// colours, fitting text into a width with a given font, and the read-time
// and run-time texts. The geometry of a page as it is viewed is the
// sheet's (engine/sheet/viewed.h).
//
// Nothing here throws; every function is safe to call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Rgb {
  double r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct SummaryPalette {
  Rgb ink{0.078, 0.078, 0.078};   // main text
  Rgb ink2{0.29, 0.318, 0.306};   // headings of lists and columns, secondary text
  Rgb ink3{0.412, 0.447, 0.431};  // quiet text: notes, draft line, page numbers
  Rgb rule{0.902, 0.882, 0.839};  // rules and separators; a drawn line's default
  Rgb gold{0.69, 0.553, 0.247};   // the brand accent
  Rgb flag{0.478, 0.361, 0.102};  // conflicts
  Rgb white{1, 1, 1};             // backgrounds, text on flag and on solid badges
};
inline constexpr SummaryPalette SUMMARY_PALETTE{};

// What the text fitters need of a font: whether it draws a code point, and
// the width in points of UTF-8 text at a size. Implemented over the writer's
// embedded fonts (and by simple fakes in tests).
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual bool hasGlyph(char32_t cp) const = 0;
  virtual double width(std::string_view utf8, double size) const = 0;
};

// Curly quotes become straight ones; white space the font lacks (U+202F in
// en-US times, no-break and other spaces, tabs, line breaks) becomes a
// space; any other character the font lacks (and every invalid byte)
// becomes "?", one per character.
std::string safeText(const FontMetrics& font, std::string_view text);

// Greedy word wrap of safeText(text) at runs of white space; a word wider
// than `width` stands alone on its line, uncut. An empty text gives no lines.
std::vector<std::string> wrapText(const FontMetrics& font, std::string_view text, double size, double width);

// safeText(text) when it fits in `width`, else the longest head of it that
// fits followed by "…" (at least its first character).
std::string truncateText(const FontMetrics& font, std::string_view text, double size, double width);

// Like truncateText, but never wider than `width`: "" when not even the
// first character and "…" fit. For texts that must not cross a neighbour.
std::string fitText(const FontMetrics& font, std::string_view text, double size, double width);

// A count and its noun, the singular only for 1: "1 sheet", "0 sheets".
std::string countText(long long n, std::string_view one, std::string_view many);

// "4.2 s", "59 s", "1 min", "1 min 1 s".
std::string formatReadTime(long long ms);

// An ISO time ("2026-12-14T17:58:00.000Z") as an en-US medium date and short
// time in the local time zone: "Dec 14, 2026, 9:58 AM". Text that is not
// such a time comes back unchanged.
std::string formatRunTime(std::string_view iso);

}  // namespace engine
