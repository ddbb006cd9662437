/*
 * Decides whether a text is a length, and how a sheet writes its lengths. Each text is first
 * reduced by plainMarks, then matched whole against one of two cached pattern sets, chosen by the
 * LengthUnits that lengthUnitsOf gives the sheet. The decimal set only adds bare decimals, so 1.01
 * is a length on a metre sheet but not on a feet sheet.
 */
#include "engine/counting/dimensions.h"

#include <string>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Typographic foot and inch marks (’ ” ′ ″) as the plain ones.
std::string plainMarks(std::string_view text) {
  std::u32string out;
  for (char32_t c : toUtf32(text)) {
    if (c == U'\u2019' || c == U'\u2032') c = U'\'';
    if (c == U'\u201D' || c == U'\u2033') c = U'"';
    out += c;
  }
  return toUpper(trim(toUtf8(out)));
}

// One length as written, in either style, and a number with or without decimals.
const std::string kFeetInches = "\\d{1,3}'(?:\\s*-?\\s*\\d{1,2}(?:\\s*\\d{1,2}/\\d{1,2})?(?:\"|'')?)?";
const std::string kInches = "(?:\\d{1,3}(?:\\s*\\d{1,2}/\\d{1,2})?|\\d{1,2}/\\d{1,2})\"";
const std::string kWithUnit = "[+\\-±]?\\d+(?:[.,]\\d+)?\\s*(?:MM|CM|M|ММ|СМ|М)";
// The whole part is 0 or starts with 1–9, so 01.1 and 05.10 never match.
const std::string kDecimal = "[+\\-±]?(?:0|[1-9]\\d{0,3})[.,]\\d{1,3}";
const std::string kNumber = "\\d{1,5}(?:[.,]\\d{1,3})?";

struct Patterns {
  Regex single, pair, by, run;
  explicit Patterns(const std::string& value)
      : single("^(?:" + value + ")$"), pair("^(?:" + value + ")\\s*/\\s*(?:" + value + ")$"),
        by("^(?:" + value + "|" + kNumber + ")\\s*[X×]\\s*(?:" + value + "|" + kNumber + ")$"),
        run("^(?:(?:" + value + "|" + kNumber + ")\\s+)+(?:" + value + "|" + kNumber + ")$") {}
};

const Patterns& patternsFor(LengthUnits units) {
  static const Patterns feet(kFeetInches + "|" + kInches + "|" + kWithUnit);
  static const Patterns decimal(kFeetInches + "|" + kInches + "|" + kWithUnit + "|" + kDecimal);
  return units == LengthUnits::decimal ? decimal : feet;
}

}  // namespace

LengthUnits lengthUnitsOf(const PageText& page, const LengthRules& rule) {
  static const Regex feetOrInches("\\d'\\s*-?\\s*\\d|\\d'(?:\\s|$)|\\d\"");
  size_t n = 0;
  for (const auto& l : page.lines)
    if (feetOrInches.test(plainMarks(l.text)) && ++n >= rule.feetInchLines) return LengthUnits::feetInches;
  return LengthUnits::decimal;
}

bool isDimensionValue(std::string_view text, LengthUnits units) {
  std::string t = plainMarks(text);
  if (t.empty()) return false;
  const Patterns& p = patternsFor(units);
  return p.single.test(t) || p.pair.test(t) || p.by.test(t) || p.run.test(t);
}

std::string normaliseSize(const std::string& s) {
  std::string out;
  // Upper-casing first turns a lower-case x into X and then x: 3'-0" x 7'-0" becomes 3'0"x7'0".
  for (char c : removeSpace(toUpper(s)))
    if (c != '-') out += c == 'X' ? 'x' : c;
  return out;
}

}  // namespace engine
