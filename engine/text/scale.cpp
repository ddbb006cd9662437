#include "engine/text/scale.h"

#include <cmath>
#include <cstdlib>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Inches of paper = feet of ground: 1/4" = 1'-0", 1 1/2 IN = 1 FT, 1" = 30'.
// Groups: whole inches, their fraction's denominator, or a mixed fraction's
// numerator and denominator; feet; inches after the feet. A match starts
// where a run of digits starts, so a long run of digits costs one pass.
const char* const kMeasured =
    "(?<!\\d)(\\d+)(?:/(\\d+))?(?:\\s*(\\d)/(\\d+))?\\s*(?:\"|''|\u2033|\u201D|IN\\.?)\\s*=\\s*(\\d+(?:\\.\\d+)?)\\s*"
    "(?:'|\u2032|\u2019|FT\\.?)(?:\\s*-\\s*(\\d+)\\s*(?:\"|\u2033|\u201D))?";
// The word forms stand alone: the NTS in REQUIREMENTS or COMPONENTS is no scale.
const char* const kNotToScale = "\\bN\\.?T\\.?S\\b\\.?|\\bNOT TO SCALE\\b";
// 1:100, 1 : 50, 1:100 @ A2.
const char* const kRatio = "1\\s*:\\s*(\\d+(?:[.,]\\d+)?)(?:\\s*@\\s*[A-Z]\\d)?";

const Regex& measuredAnywhere() {
  static const Regex re(kMeasured, true);
  return re;
}
const Regex& notToScaleAnywhere() {
  static const Regex re(kNotToScale, true);
  return re;
}

double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

DrawingScale measured(const RegexMatch& m) {
  DrawingScale s;
  s.text = squish(m.text);
  double inches = number(m.group(1));
  if (!m.group(2).empty()) inches /= number(m.group(2));
  if (!m.group(4).empty()) inches += number(m.group(3)) / number(m.group(4));
  double feet = number(m.group(5)) + (m.group(6).empty() ? 0 : number(m.group(6)) / 12);
  s.paperInches = inches;
  // A scale of nothing to the inch, or of an inch of nothing, measures nothing.
  if (inches > 0 && feet > 0 && std::isfinite(inches) && std::isfinite(feet)) {
    s.feetPerInch = feet / inches;
    s.ratio = *s.feetPerInch * 12;
  }
  return s;
}

DrawingScale ratioScale(const RegexMatch& m) {
  DrawingScale s;
  s.text = squish(m.text);
  std::string d = m.group(1);
  for (char& c : d)
    if (c == ',') c = '.';
  double r = number(d);
  if (r > 0 && std::isfinite(r)) {
    s.ratio = r;
    s.feetPerInch = r / 12;
  }
  return s;
}

DrawingScale notToScale(const RegexMatch& m) {
  DrawingScale s;
  s.text = squish(m.text);
  s.notToScale = true;
  return s;
}

}  // namespace

std::optional<DrawingScale> readScale(std::string_view text) {
  std::string t = trim(text);
  auto a = measuredAnywhere().exec(t);
  auto b = notToScaleAnywhere().exec(t);
  if (a && (!b || a->index <= b->index)) return measured(*a);
  if (b) return notToScale(*b);
  static const Regex wholeRatio(std::string("^") + kRatio + "$", true);
  if (auto m = wholeRatio.exec(t)) return ratioScale(*m);
  return std::nullopt;
}

std::optional<DrawingScale> readScaleValue(std::string_view value) {
  std::string v = trim(value);
  static const Regex measuredFirst(std::string("^(?:") + kMeasured + ")", true);
  static const Regex ratioFirst(std::string("^") + kRatio + "(?![\\d:])", true);
  // In a scale field a ratio may be written with a slash (1 / 50, 1/100):
  // a fraction there would name no denominator of two digits or more.
  static const Regex slashRatio("^1\\s*/\\s*(\\d{2,}(?:[.,]\\d+)?)(?:\\s*@\\s*[A-Z]\\d)?(?![\\d/:\"'])", true);
  static const Regex notToScaleFirst(std::string("^(?:") + kNotToScale + ")", true);
  static const Regex byReference("^(?:AS\\s+(?:SHOWN|NOTED|INDICATED)|NOTED)\\b", true);
  // A scale the reader cannot measure is still what the field prints: digits,
  // marks and one "=", nothing else (1'=8"-0).
  static const Regex stated(
      "^\\d[\\d\\s/'\"\u2032\u2033.-]*=[\\d\\s/'\"\u2032\u2033.-]*\\d[\\d\\s/'\"\u2032\u2033.-]*$");
  if (auto m = measuredFirst.exec(v)) return measured(*m);
  if (auto m = ratioFirst.exec(v)) return ratioScale(*m);
  if (auto m = slashRatio.exec(v)) return ratioScale(*m);
  if (auto m = notToScaleFirst.exec(v)) return notToScale(*m);
  DrawingScale s;
  if (auto m = byReference.exec(v)) s.text = squish(m->text);
  else if (stated.test(v)) s.text = squish(v);
  else return std::nullopt;
  return s;
  return std::nullopt;
}

std::optional<DrawingScale> readScaleField(std::string_view line) {
  std::string t = trim(line);
  // SCALE then its value, wherever in the line the label stands; a bar's
  // "SCALE IN FEET" or "DO NOT SCALE" has no value a scale can be read from.
  static const Regex label("(?:\\bSCALE\\b|(?:^|\\s)(?:ΚΛΙΜΑΚΑ|Κλίμακα|Κλιμακα))\\s*[:=]?\\s*", true);
  for (const auto& m : label.matchAll(t)) {
    std::string rest = toUtf8(toUtf32(t).substr(m.index + toUtf32(m.text).size()));
    if (auto s = readScaleValue(rest)) return s;
  }
  // The Russian standard title block writes the scale as "М 1:200".
  static const Regex gost(
      std::string("^(?:[\u041CM]|\u041C\u0410\u0421\u0428\u0422\u0410\u0411|\u041C\u0430\u0441\u0448\u0442\u0430\u0431)"
                  "\\.?\\s*:?\\s*(") +
      kRatio + ")$");
  if (auto m = gost.exec(t)) return readScaleValue(m->group(1));
  return std::nullopt;
}

bool isScaleLabel(std::string_view line) {
  static const Regex re(
      "^(?:SCALE|\u041C\u0410\u0421\u0428\u0422\u0410\u0411|\u041C\u0430\u0441\u0448\u0442\u0430\u0431|ΚΛΙΜΑΚΑ|Κλίμακα|"
      "Κλιμακα)"
      "\\s*:?$",
      true);
  return re.test(trim(line));
}

}  // namespace engine
