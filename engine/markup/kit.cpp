/*
 * Implements the shared text helpers. safeText turns any UTF-8 into text the given font can draw,
 * and wrapText, truncateText and fitText all start from it before measuring with the font's
 * widths. countText, formatReadTime and formatRunTime build the counts, durations and dates shown
 * in headers and footers.
 */
#include "engine/markup/kit.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

constexpr double kMeasureSize = 10;  // the size at which a character's width is tried
const std::string kEllipsis = "\xE2\x80\xA6";

// Treats CR, LF and the Unicode line, paragraph and next-line separators as breaks.
bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

}  // namespace

std::string safeText(const FontMetrics& font, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : toUtf32(text)) {
    // Curly quotes become straight ones before the glyph check, so a font that lacks them still
    // shows quotes.
    if (c == 0x2018 || c == 0x2019) c = U'\'';
    if (c == 0x201C || c == 0x201D) c = U'"';
    if (isLineBreak(c) || c == U'\t') c = U' ';  // one line of text: breaks and tabs are spaces
    // A character is kept only if the font has it and it measures to a finite width; U+FFFD is
    // always refused.
    if (c == 0xFFFD || !font.hasGlyph(c) || !std::isfinite(font.width(toUtf8(std::u32string(1, c)), kMeasureSize))) {
      // A space the font lacks still separates words; anything else shows
      // that a character was there.
      out += isSpace(c) && font.hasGlyph(U' ') ? ' ' : '?';
      continue;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::vector<std::string> wrapText(const FontMetrics& font, std::string_view text, double size, double width) {
  std::u32string s = toUtf32(safeText(font, text));
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    // j equals i only when trailing white space ran to the end, so the loop stops there.
    if (j == i) break;
    std::string word = toUtf8(s.substr(i, j - i));
    i = j;
    std::string candidate = line.empty() ? word : line + " " + word;
    // A word moves to a new line only when the current line is not empty, so a word wider than
    // width stands alone rather than being cut.
    if (!line.empty() && font.width(candidate, size) > width) {
      lines.push_back(std::move(line));
      line = std::move(word);
    } else {
      line = std::move(candidate);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string truncateText(const FontMetrics& font, std::string_view text, double size, double width) {
  std::string safe = safeText(font, text);
  if (font.width(safe, size) <= width) return safe;
  std::u32string s = toUtf32(safe);
  while (s.size() > 1 && font.width(toUtf8(s) + kEllipsis, size) > width) s.pop_back();
  return toUtf8(s) + kEllipsis;
}

std::string fitText(const FontMetrics& font, std::string_view text, double size, double width) {
  std::string t = truncateText(font, text, size, width);
  // truncateText can still overflow when its one-character minimum is too wide; that case yields
  // the empty string.
  return font.width(t, size) <= width ? t : std::string();
}

std::string countText(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string formatReadTime(long long ms) {
  // Under ten seconds one decimal is shown. From there whole seconds are rounded, then split into
  // minutes: 59500 ms rounds to 60 s and gives "1 min".
  if (ms < 10000) return fixed1(static_cast<double>(ms) / 1000) + " s";
  long long s = static_cast<long long>(roundWhole(static_cast<double>(ms) / 1000));
  if (s < 60) return std::to_string(s) + " s";
  long long m = s / 60, r = s % 60;
  return std::to_string(m) + " min" + (r ? ' ' + std::to_string(r) + " s" : "");
}

std::string formatRunTime(std::string_view iso) {
  int y, mo, d, h, mi;
  double sec;
  std::string copy(iso);
  // Needs all six fields and a month from 1 to 12; anything else comes back unchanged. Fractional
  // seconds are read but truncated.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%lfZ", &y, &mo, &d, &h, &mi, &sec) != 6 || mo < 1 || mo > 12)
    return copy;
  // Days from the civil date (proleptic Gregorian), then local time.
  int yy = y - (mo <= 2);
  int era = (yy >= 0 ? yy : yy - 399) / 400;
  int yoe = yy - era * 400;
  int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Shifts the year to begin in March so the leap day comes last, then counts days in 400-year
  // eras of 146097 days. Subtracting 719468 makes the count start at 1970-01-01.
  long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  std::time_t t = static_cast<std::time_t>(days * 86400 + h * 3600 + mi * 60 + static_cast<long long>(sec));
  std::tm local{};
  if (!localtime_r(&t, &local)) return copy;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Midnight and noon show as 12, and hours before 12 are AM.
  int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %d, %d, %d:%02d %s", kMonths[local.tm_mon], local.tm_mday, local.tm_year + 1900,
                hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

}  // namespace engine
