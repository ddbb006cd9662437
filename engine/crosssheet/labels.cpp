/*
 * Turns label text into attributes and printed value text into comparable values. normaliseLabel
 * reduces a label to a canonical upper-case form, mayNameAttribute screens out labels holding no
 * keyword, and parseAttribute runs the normalised label through the rule table, where the first
 * matching pattern decides. findAttribute tries ever shorter tails of a label's words so that a
 * leading subject ("POND 3 NWL") splits off. parseValue picks a pattern by the attribute's kind
 * and returns a key for comparison, built with toFixed or areaFigure, together with the text as
 * printed. The rule table is built on the first call to rules() and is reused afterwards.
 */
#include "engine/crosssheet/labels.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Used by areaFigure when the printed area holds "AC", so that acres and square feet share one
// scale.
constexpr double kSquareFeetPerAcre = 43560;
// More words than the longest attribute label (SEASONAL HIGH WATER TABLE,
// 3. TOP OF WEIR NOTCH EL.) with room for stray marks that normalise away.
constexpr size_t kLongestTailWords = 12;

// Joins the words in [from, to) with single spaces; from == to gives "", which findAttribute uses
// as an empty subject.
std::string joinWords(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += w[i];
  }
  return out;
}

// Every attribute rule needs one of these words in the label; testing for
// them first keeps the rule table off the many lines that name nothing.
bool mayNameAttribute(std::string_view upperLabel) {
  static constexpr std::array<std::string_view, 24> kWords = {
      "DHW", "WEIR",  "BANK",  "TOB",    "BERM",    "BOT", "BTM",     "TOE",  "SHW",    "SEASONAL", "NWL",  "NORMAL",
      "FFE", "FLOOR", "FOLIO", "PARCEL", "PROJECT", "JOB", "ADDRESS", "AREA", "ZONING", "PERMIT",   "CASE", "SETBACK"};
  // findAttribute passes raw upper-cased text, so full stops are dropped here: "F.F.E." still
  // finds FFE. The test is a substring search, so it only screens; the anchored rules decide.
  std::string s;
  for (char c : upperLabel)
    if (c != '.') s += c;
  for (std::string_view w : kWords)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

FactAttribute attribute(std::string key, std::string label, std::string kind) {
  return FactAttribute{std::move(key), std::move(label), std::move(kind), false};
}

std::string firstUpper(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
  return s;
}

// A rule's pattern and what its match names. `before` is the label's text in
// front of the match (for the unanchored permit and case rules).
struct Rule {
  Regex pattern;
  std::function<std::optional<FactAttribute>(const RegexMatch&, const std::string& before)> make;
};

const std::vector<Rule>& rules() {
  auto fixed = [](const char* key, const char* label, const char* kind) {
    return [=](const RegexMatch&, const std::string&) -> std::optional<FactAttribute> {
      return attribute(key, label, kind);
    };
  };
  // Rules are tried in this order, and the first pattern that matches ends the search in
  // parseAttribute.
  static const std::vector<Rule> table = [&] {
    std::vector<Rule> t;
    // "DHW 100 YR" gives key "dhw-100" and label "Design high water (100-yr)".
    t.push_back({Regex("^DHW ?(\\d+)(?: ?-?YR| ?YEAR)?$"),
                 [](const RegexMatch& m, const std::string&) -> std::optional<FactAttribute> {
                   return attribute("dhw-" + m.group(1), "Design high water (" + m.group(1) + "-yr)", "elevation");
                 }});
    t.push_back({Regex("^WEIR ?(\\d)$"), [](const RegexMatch& m, const std::string&) -> std::optional<FactAttribute> {
                   return attribute("weir-" + m.group(1), "Weir " + m.group(1) + " elevation", "elevation");
                 }});
    t.push_back({Regex("^(TOP OF BANK|TOB|TOP BANK)$"), fixed("tob", "Top of bank elevation", "elevation")});
    t.push_back({Regex("^(TOP OF BERM)$"), fixed("top-berm", "Top of berm elevation", "elevation")});
    t.push_back(
        {Regex("^(BOT|BOTTOM|BOTTOM OF POND|POND BOTTOM|BTM)$"), fixed("bottom", "Bottom elevation", "elevation")});
    t.push_back({Regex("^(TOE OF POND|TOE OF SLOPE)$"), fixed("toe", "Toe elevation", "elevation")});
    t.push_back({Regex("^(SHWL|SHWT|SEASONAL HIGH WATER(?: LEVEL| TABLE)?)$"),
                 fixed("shw", "Seasonal high water", "elevation")});
    t.push_back({Regex("^(NWL|NORMAL WATER(?: LEVEL)?)$"), fixed("nwl", "Normal water level", "elevation")});
    t.push_back({Regex("^(TOP OF WEIR NOTCH|WEIR NOTCH|WEIR CREST)$"),
                 fixed("weir-notch", "Weir notch elevation", "elevation")});
    t.push_back({Regex("^(FFE|FINISHED FLOOR|FIN FLOOR|FINISH FLOOR)$"),
                 fixed("ffe", "Finished floor elevation", "elevation")});
    t.push_back(
        {Regex("^((PROJECT|PROPERTY|SITE) )?FOLIO( NUMBER| NO| #| ID)?$"), fixed("folio", "Folio number", "id")});
    t.push_back(
        {Regex("^((PROJECT|PROPERTY|SITE) )?PARCEL( NUMBER| NO| #| ID)$"), fixed("parcel", "Parcel number", "id")});
    auto firmNumber = [](const char* key, const char* label) {
      return [=](const RegexMatch&, const std::string&) -> std::optional<FactAttribute> {
        FactAttribute a = attribute(key, label, "id");
        a.firmNumber = true;
        return a;
      };
    };
    t.push_back({Regex("^PROJECT( NUMBER| NO| #)$"), firmNumber("project-no", "Project number")});
    t.push_back({Regex("^JOB( NUMBER| NO| #)?$"), firmNumber("job-no", "Job number")});
    t.push_back({Regex("^((PROJECT|PROPERTY|SITE) )?ADDRESS$"), fixed("address", "Project address", "text")});
    // The qualifier word is not optional, so a bare "AREA" names nothing.
    t.push_back({Regex("^((PROJECT|SITE|TOTAL SITE|PARCEL|PROPERTY) )AREA$"), fixed("site-area", "Site area", "area")});
    // Existing and proposed zoning differ by design: they key apart.
    t.push_back({Regex("^((EXISTING|PROPOSED) )?ZONING( DISTRICT)?$"),
                 [](const RegexMatch& m, const std::string&) -> std::optional<FactAttribute> {
                   // "PROPOSED ZONING" gives key "zoning-PROPOSED"; with no status word group 2 is
                   // empty, and withStatus leaves plain "zoning".
                   return withStatus(attribute("zoning", "Zoning", "text"), m.group(2));
                 }});
    // "^(.*?)\s*PERMIT( NUMBER| NO| #)$" searched as its tail alone: the
    // leftmost match of the tail ends the shortest prefix, without the
    // backtracking over the whole label that the lazy prefix costs.
    t.push_back({Regex("\\s*PERMIT( NUMBER| NO| #)$"),
                 [](const RegexMatch&, const std::string& p) -> std::optional<FactAttribute> {
                   // `p` is the label before the match; \s* takes the space, so "STORMWATER PERMIT
                   // NO" gives p "STORMWATER" and key "permit-STORMWATER".
                   if (p.empty()) return attribute("permit-main", "Permit number", "id");
                   return attribute("permit-" + p, firstUpper(p + " Permit number"), "id");
                 }});
    t.push_back({Regex("\\s*CASE( NUMBER| NO| #)$"),
                 [](const RegexMatch&, const std::string& before) -> std::optional<FactAttribute> {
                   static const Regex project("^PROJECT ?");
                   // A leading "PROJECT " is dropped, so "PROJECT CASE NO" and "CASE NO" share the
                   // key "case-main".
                   std::string c = project.replaceAll(before, "");
                   return attribute(c.empty() ? "case-main" : "case-" + c, "Case number", "id");
                 }});
    t.push_back({Regex("^((?:[A-Z]+ ){0,2})(?:YARD )?SETBACK$"),
                 [](const RegexMatch& m, const std::string&) -> std::optional<FactAttribute> {
                   // The greedy {0,2} takes "FRONT YARD " whole, giving key "setback-FRONT YARD"
                   // as readSetbacks keys it. Only a bare "SETBACK" has no words before it, and it
                   // names nothing.
                   std::string w = trim(m.group(1));
                   if (w.empty()) return std::nullopt;
                   return attribute("setback-" + w, titleCase(w) + " setback", "distance");
                 }});
    return t;
  }();
  return table;
}

// The number as printed, without grouping commas: its value and decimals.
struct PrintedNumber {
  double value = 0;
  int decimals = 0;
};

// Skips leading spaces, then reads an optional sign, integer digits and an optional fraction, and
// stops at the first other character. "12.50 FT" gives 12.5 with 2 decimals, "5." gives 0 decimals
// and ".5" gives 1.
std::optional<PrintedNumber> printedNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++intDigits;
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++fracDigits;
    // A lone "." with no digit on either side is left unread, so "-." yields none below.
    if (fracDigits > 0 || intDigits > 0) i = j;
  }
  if (intDigits == 0 && fracDigits == 0) return std::nullopt;
  double v = std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
  // Guards against a long digit run that overflows to infinity.
  if (!std::isfinite(v)) return std::nullopt;
  return PrintedNumber{v, static_cast<int>(fracDigits)};
}

// Leaves only digits, "." and "-": "12.5 FT." becomes "12.5.", and printedNumber stops at the
// second dot.
std::string keepNumberChars(std::string_view s) {
  std::string out;
  for (char c : s)
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') out += c;
  return out;
}

std::string withoutCommas(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ',') out += c;
  return out;
}

// Matches both "AC" and "ACRES"; the square-foot spellings in parseValue's area pattern hold no
// "AC".
bool holdsAcres(std::string_view display) { return toUpper(display).find("AC") != std::string::npos; }

}  // namespace

std::string normaliseLabel(std::string_view label) {
  static const Regex trailingMarks("[:=]+$"), noteNumber("^\\d+\\.\\s*"),
      elevationWord("(?:^|\\s)(?:ELEV\\.?|ELEVATION|EL\\.?)$"), fullStop("\\.");
  // Order matters. Trailing marks go first so the elevation word sits at the end; the note number
  // goes while its "." is still there; full stops go last, after "EL." has matched whole. "3. TOP
  // OF WEIR NOTCH EL.:" becomes "TOP OF WEIR NOTCH".
  std::string n = trim(trailingMarks.replaceAll(squish(toUpper(label)), ""));
  n = noteNumber.replaceAll(n, "");
  n = trim(elevationWord.replaceAll(n, ""));
  return squish(fullStop.replaceAll(n, ""));
}

std::string toFixed(double v, int digits) {
  // Needs digits from 0 to 39, so that the rounding digit lies inside the 40 printed places.
  if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
  std::string sign = v < 0 ? "-" : "";
  // The exact binary value to far more places than a tie needs; then round
  // the decimal text half up, as JavaScript's toFixed does on the magnitude.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.40f", std::fabs(v));
  std::string s = buf;
  size_t dot = s.find('.');
  std::string keep = s.substr(0, dot) + s.substr(dot + 1, digits);
  // One digit past the kept places decides. 1.005 is stored just below itself, so it prints
  // "1.00"; -0.001 keeps its sign as "-0.00".
  bool up = s[dot + 1 + digits] >= '5';
  if (up) {
    int i = static_cast<int>(keep.size()) - 1;
    while (i >= 0 && keep[i] == '9') keep[i--] = '0';
    // Every digit was 9, so the carry adds a place: 0.999 to 2 places goes "099" → "000" → "100",
    // giving "1.00".
    if (i < 0) keep.insert(keep.begin(), '1');
    else ++keep[i];
  }
  std::string whole = keep.substr(0, keep.size() - digits);
  std::string frac = keep.substr(keep.size() - digits);
  return sign + whole + (digits > 0 ? "." + frac : "");
}

std::optional<double> leadingNumber(std::string_view text) {
  auto n = printedNumber(text);
  if (!n) return std::nullopt;
  return n->value;
}

FactAttribute withStatus(FactAttribute attr, std::string_view status) {
  if (status.empty()) return attr;
  std::string label = attr.label;
  // Lower-cases the first letter only when the second is lower case, so "Zoning" becomes "zoning"
  // but an all-capitals label such as "MEP" stays.
  if (label.size() > 1 && label[1] >= 'a' && label[1] <= 'z' && label[0] >= 'A' && label[0] <= 'Z')
    label[0] = static_cast<char>(label[0] + 32);
  attr.key += '-';
  attr.key += status;
  // "Zoning" with PROPOSED gives key "zoning-PROPOSED" and a label built from
  // titleCase("PROPOSED") followed by "zoning".
  attr.label = titleCase(status) + " " + label;
  return attr;
}

std::string statusWord(std::string_view text, bool leading) {
  std::vector<std::string> w;
  if (leading) {
    w = splitWords(toUpper(text));
    if (w.empty()) return "";
    std::string first = w.front();
    while (!first.empty() && (first.back() == '.' || first.back() == ':')) first.pop_back();
    if (first == "EXISTING" || first == "EXIST" || first == "EX") return "EXISTING";
    if (first == "PROPOSED" || first == "PROP") return "PROPOSED";
    return "";
  }
  static const Regex existing("\\bEXISTING\\b", true), proposed("\\bPROPOSED\\b", true);
  // Whole words anywhere in the value; when both appear, EXISTING wins.
  if (existing.test(text)) return "EXISTING";
  if (proposed.test(text)) return "PROPOSED";
  return "";
}

std::optional<FactAttribute> parseAttribute(std::string_view label) {
  std::string n = normaliseLabel(label);
  if (n.empty() || !mayNameAttribute(n)) return std::nullopt;
  for (const Rule& r : rules()) {
    // A rule whose make gives none still ends the search. `before` is cut in UTF-32 units, the
    // same units as m->index.
    if (auto m = r.pattern.exec(n)) return r.make(*m, toUtf8(toUtf32(n).substr(0, m->index)));
  }
  return std::nullopt;
}

std::optional<FactValue> parseValue(std::string_view kind, std::string_view text) {
  // A whole-number elevation needs a foot mark ("105'"); a bare "105" is not read as one.
  static const Regex elevation("-?\\d{1,4}\\.\\d{1,3}\\s*'?|-?\\d{2,4}\\s*'"),
      distance("\\d{1,4}(?:\\.\\d+)?\\s*(?:'|FT\\.?|FEET|FOOT)", true),
      id("[A-Z0-9][A-Z0-9.\\-\\/]*\\d[A-Z0-9.\\-\\/]*", true),
      area("\\d[\\d,]*(?:\\.\\d+)?\\s*±?\\s*(?:AC\\b|ACRES?\\b|SF\\b|S\\.F\\.|SQ\\.?\\s?FT)", true);
  std::string display;
  if (kind == "text") {
    // Free text needs at least two UTF-16 units. Other kinds search their pattern anywhere in the
    // text, so "EL 12.50' NAVD" gives the display "12.50'".
    if (utf16Length(text) < 2) return std::nullopt;
    display = squish(text);
  } else {
    const Regex* p = kind == "elevation"  ? &elevation
                     : kind == "distance" ? &distance
                     : kind == "id"       ? &id
                     : kind == "area"     ? &area
                                          : nullptr;
    if (!p) return std::nullopt;
    auto m = p->exec(text);
    if (!m) return std::nullopt;
    display = squish(m->text);
  }

  if (kind == "elevation" || kind == "distance") {
    auto v = leadingNumber(keepNumberChars(display));
    if (!v) return std::nullopt;
    return FactValue{toFixed(*v, 2), display};
  }
  if (kind == "area") {
    // Compared in square feet: an area printed in acres on one sheet and in
    // square feet on another is one area.
    auto a = areaFigure(display);
    if (!a) return std::nullopt;
    return FactValue{toFixed(a->squareFeet, 2) + " SF", display};
  }
  if (kind == "id") {
    int digits = 0;
    for (char c : display) digits += c >= '0' && c <= '9';
    // Fewer than three digits is not an identifier: "A-12" fails and "2023-045" passes.
    if (digits < 3) return std::nullopt;
    return FactValue{removeSpace(toUpper(display)), display};
  }
  std::string key;
  // The key keeps only ASCII letters and digits: "123 Main St., Suite 4" gives "123MAINSTSUITE4".
  for (char c : toUpper(display))
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key += c;
  return FactValue{key, display};
}

std::optional<AreaFigure> areaFigure(std::string_view display) {
  auto n = printedNumber(withoutCommas(display));
  if (!n) return std::nullopt;
  double perUnit = holdsAcres(display) ? kSquareFeetPerAcre : 1;
  // The tolerance is half of the last printed place, in square feet. "2.5 AC" gives 108900 ± 2178,
  // and "12,500 SF" gives 12500 ± 0.5.
  return AreaFigure{n->value * perUnit, 0.5 * std::pow(10.0, -n->decimals) * perUnit};
}

ParsedSubject parseSubject(std::string_view text) {
  static const Regex trailingColons(":+$"),
      suffix("\\s*\\b(?:INFORMATION|INFO|DATA|TABLE|NOTE|NOTES|SUMMARY|DETAIL|DETAILS|SCHEDULE)\\b:?$"),
      designator("^\\s*[#-]?\\s*(?:[A-Z]{1,2}|\\d{1,3}[A-Z]?)$"), bareTag("^[A-Z]{1,4}-\\d{1,3}[A-Z]?$");
  static const std::array<std::string_view, 21> kClassWords = {
      "POND", "BASIN", "LAKE",  "BUILDING", "BLDG",  "TANK",  "WALL",      "STRUCTURE", "SKIMMER", "WEIR", "BERM",
      "UNIT", "LOT",   "TRACT", "PHASE",    "SWALE", "DITCH", "RESIDENCE", "HOUSE",     "GARAGE",  "POOL"};
  ParsedSubject s;
  std::string name = trailingColons.replaceAll(toUpper(text), "");
  // The suffix word is cut in UTF-32 units, the same units as m->index: "POND 3 DATA:" becomes
  // "POND 3".
  if (auto m = suffix.exec(name)) name = toUtf8(toUtf32(name).substr(0, m->index));
  s.name = trim(name);
  std::vector<std::string> w = splitWords(s.name);
  for (const std::string& word : w) {
    for (std::string_view c : kClassWords)
      if (word == c) {
        s.cls = word;
        break;
      }
    if (!s.cls.empty()) break;
  }
  // With no class word present, the last word is the class, so "NORTH LOT 7B" takes LOT but "EAST
  // AREA" takes AREA.
  if (s.cls.empty() && !w.empty()) s.cls = w.back();
  if (s.name.empty()) return s;
  // A tag standing alone, such as "P-12", is enough to identify the subject.
  if (bareTag.test(s.name)) {
    s.identified = true;
    return s;
  }
  // The class word is found as literal text, never as a pattern.
  for (size_t at = s.name.find(s.cls); at != std::string::npos; at = s.name.find(s.cls, at + 1)) {
    // Only the start of the word is checked for a boundary; the designator test then needs
    // everything after the class word to be the designator. "POND #2B" is identified, "NORTH POND"
    // is not, since nothing follows POND.
    bool boundary = at == 0 || !isAsciiWord(static_cast<unsigned char>(s.name[at - 1]));
    if (boundary && designator.test(std::string_view(s.name).substr(at + s.cls.size()))) {
      s.identified = true;
      break;
    }
  }
  return s;
}

std::optional<SplitLabel> splitLabel(std::string_view text) {
  // Splits at the first ':' or '='. A leading mark gives none, and the rest may be empty, in which
  // case readLine looks for the value on a nearby line.
  size_t at = text.find_first_of(":=");
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  return SplitLabel{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

std::optional<FoundAttribute> findAttribute(std::string_view label) {
  std::vector<std::string> w = splitWords(label);
  if (w.empty() || !mayNameAttribute(toUpper(label))) return std::nullopt;
  // Tails run from the whole label to its last word, and the first that names an attribute wins.
  // "POND 3 NWL" fails on its first two tails and then gives nwl with subject "POND 3".
  for (size_t i = 0; i < w.size(); ++i) {
    // Only the permit and case rules take a label of any length, and they
    // match the whole label when they match a tail of it; every other rule
    // names at most a few words. A long note before a colon so costs one
    // try per word of its end, not one per word of the note.
    if (i > 0 && w.size() - i > kLongestTailWords) continue;
    if (auto attr = parseAttribute(joinWords(w, i, w.size())))
      return FoundAttribute{std::move(*attr), joinWords(w, 0, i)};
  }
  return std::nullopt;
}

}  // namespace engine
