#include "engine/counting/rules.h"

#include "engine/text/text.h"

namespace engine {

const std::vector<TagRule>& tagRules() {
  static const std::vector<TagRule> rules = {
      {Regex("^(?:R|W|D|M|S|I|E|OM)\\d{1,2}-\\d{1,2}[A-Z]?[LR]?$"), CategoryKey::signs, "Sign"},
      {Regex("^(?:W|WT|WIN)-?\\d{1,3}[A-Z]?$"), CategoryKey::window, "Window"},
      {Regex("^(?:SGD|SLD)-?\\d{1,3}[A-Z]?$"), CategoryKey::door, "Sliding glass door"},
      {Regex("^(?:OH|OHD)-?\\d{1,3}[A-Z]?$"), CategoryKey::door, "Overhead door"},
      {Regex("^D-?\\d{1,3}[A-Z]?$"), CategoryKey::door, "Door"},
      {Regex("^(?:SF|SFW)-?\\d{1,3}[A-Z]?$"), CategoryKey::opening, "Storefront"},
      {Regex("^CW-?\\d{1,3}[A-Z]?$"), CategoryKey::opening, "Curtain wall"},
      {Regex("^(?:SK|SKY)-?\\d{1,3}[A-Z]?$"), CategoryKey::opening, "Skylight"},
      {Regex("^(?:LV|LVR)-?\\d{1,3}[A-Z]?$"), CategoryKey::opening, "Louver"},
      {Regex("^(?:CB|CI|CBI|INL|YD|DI|GI|TI)-?\\d{1,3}[A-Z]?$"), CategoryKey::drainage, "Inlet / catch basin", true},
      {Regex("^(?:MH|SMH|SSMH|DMH|STMH)-?\\d{1,3}[A-Z]?$"), CategoryKey::drainage, "Manhole", true},
      {Regex("^(?:CS|OCS)-?\\d{1,3}[A-Z]?$"), CategoryKey::drainage, "Control structure", true},
      {Regex("^(?:HW|EW)-?\\d{1,3}[A-Z]?$"), CategoryKey::drainage, "Headwall / endwall", true},
      {Regex("^(?:MES|FES)-?\\d{1,3}[A-Z]?$"), CategoryKey::drainage, "End section", true},
      {Regex("^(?:FH|HYD)-?\\d{1,3}[A-Z]?$"), CategoryKey::water, "Fire hydrant", true},
      {Regex("^(?:CO|SCO)-?\\d{1,3}[A-Z]?$"), CategoryKey::sewer, "Cleanout", true},
      // The hyphen is required: B-1 is a boring, B1 no tag.
      {Regex("^(?:B|SB|TB|SH|PB[A-Z]?|BH|MW|SPT)-\\d{1,3}[A-Z]?$"), CategoryKey::reference,
       "Soil boring / test location", true},
  };
  return rules;
}

const std::vector<KeywordRule>& keywordRules() {
  static const std::vector<KeywordRule> rules = {
      {Regex("\\bSTOP BAR\\b"), CategoryKey::striping, "Stop bar"},
      {Regex("\\bCROSSWALK\\b"), CategoryKey::striping, "Crosswalk"},
      {Regex("\\bDETECTABLE WARNING\\b"), CategoryKey::sidewalk, "Detectable warning mat"},
      {Regex("\\bCONSTRUCTION ENTRANCE\\b"), CategoryKey::erosion, "Temporary construction entrance"},
      {Regex("\\bSILT FENCE\\b"), CategoryKey::erosion, "Silt fence", true, ""},
      // At every inlet it protects, shown by a symbol and called out once (TYP.).
      {Regex("\\bINLET PROTECTION\\b"), CategoryKey::erosion, "Inlet protection", true, "EA"},
      {Regex("\\bTHERMOPLASTIC\\b|\\bTHERMO\\b"), CategoryKey::striping, "Thermoplastic pavement marking", true, "LF"},
      {Regex("\\bSKIP\\b"), CategoryKey::striping, "Skip stripe", true, "LF"},
      {Regex("\\b\\d{1,2}\" (?:WHITE|YELLOW)\\b|\\bSOLID (?:WHITE|YELLOW)\\b|\\bSTRIPES?\\b"), CategoryKey::striping,
       "Painted stripe", true, "LF"},
      {Regex("\\bRPMS?\\b|\\bRAISED PAVEMENT MARKER"), CategoryKey::striping, "Raised pavement markers", true, "EA"},
      {Regex("\\bARROW\\b"), CategoryKey::striping, "Directional arrow", true, "EA"},
      // The marking of a bike lane, not the lane itself: a bike lane built as
      // its own surface (BIKE LANE 2"-8" BELOW SIDEWALK, SHARED BUS STOP &
      // BIKE LANE) is paving.
      {Regex("\\bBIKE LANE (?:SYMBOLS?|MARKINGS?|LINES?|STRIPES?|STRIPING|ARROWS?|LEGENDS?)\\b|"
             "\\b(?:BIKE|BICYCLE) (?:SYMBOLS?|ARROWS?)\\b|\\b(?:BIKE|BICYCLE) (?:LANE )?PAVEMENT MARKINGS?\\b"),
       CategoryKey::striping, "Bike lane marking", true, "LF"},
      {Regex("\\bCATCH BASIN\\b"), CategoryKey::drainage, "Catch basin"},
      {Regex("\\bCURB INLET\\b"), CategoryKey::drainage, "Curb inlet"},
      // An inlet the plan says to build (INSTALL NEW INLET, PROPOSED INLET);
      // a bare INLET is mostly a slope's or a pipe's end (TO INLET = 0.4%),
      // a survey shot or inlet protection.
      {Regex("\\b(?:(?:INSTALL|CONSTRUCT|PROVIDE|PLACE|BUILD|FURNISH)(?: (?:A|AN|ONE|\\d{1,2}|\\(\\d{1,2}\\)))?"
             "(?: NEW| PROPOSED)?|NEW|PROPOSED)(?: TYPE [A-Z0-9-]+)?(?: "
             "(?:STORM|GRATE|GRATED|YARD|DROP|DITCH|COMBINATION))? "
             "INLETS?\\b(?! (?:PROTECTION|FILTERS?|INSERTS?|SEDIMENT|BAGS?|SOCKS?)\\b)"),
       CategoryKey::drainage, "New inlet"},
      // A manhole of the sanitary sewer is the sewer's (SANITARY MANHOLE,
      // SEWER MANHOLE, SSMH); any other is a storm structure.
      {Regex("(?<!SANITARY )(?<!SEWER )(?<!SAN\\. )(?<!SAN )\\bMANHOLE\\b"), CategoryKey::drainage, "Manhole"},
      {Regex("\\b(?:SANITARY|SEWER|SAN\\.?) (?:SEWER )?MANHOLE\\b|\\bSSMH\\b"), CategoryKey::sewer, "Sanitary manhole"},
      {Regex("\\bHEADWALL\\b"), CategoryKey::drainage, "Headwall"},
      {Regex("\\b(MITERED END SECTION|MES|FLARED END SECTION)\\b"), CategoryKey::drainage, "End section"},
      {Regex("\\bFIRE HYDRANT\\b"), CategoryKey::water, "Fire hydrant"},
      {Regex("\\bGATE VALVE\\b"), CategoryKey::water, "Gate valve"},
      // Named in words (WASTE STUB & CLEAN OUT IN BOX, 4" C.O. TO GRADE).
      // CLEAN OUT after TO or SHALL, or opening a block with more words after
      // it, is the verb of an instruction (CLEAN OUT DITCH), not the fitting.
      // A change order is followed by its number (C.O. #3, C.O. NO. 2), an
      // abbreviation defined (CERTIFICATE OF OCCUPANCY (C.O.)) by its bracket.
      {Regex("\\bCLEAN-?OUTS?\\b|(?:^|\\s)(?!(?:TO|SHALL|WILL|MUST|THEN)\\s)\\S+\\s+CLEAN OUTS?\\b|"
             "^\\s*CLEAN OUTS?(?=\\s*$|\\s*[(,&/-]|\\s+(?:IN|AT|TO|WITH|PER|PLUG|BOX|TYP)\\b)|"
             "(?:^|[^A-Z0-9.])C\\.\\s?O\\.(?![A-Z0-9.)]|\\s*(?:#|NO\\b|\\d))"),
       CategoryKey::sewer, "Cleanout"},
      // A ramp in a curb for pedestrians (CONSTRUCT NEW ADA-COMPLIANT CURB
      // RAMP): one each, as the plans place them; not a heading of its detail,
      // nor a work zone's temporary ramp (a traffic control device).
      {Regex("(?<!TEMP )(?<!TEMP\\. )(?<!TEMPORARY )\\b(?:CURB|ADA|PEDESTRIAN|WHEELCHAIR) RAMPS?\\b"
             "(?! (?:DETAILS?|SECTIONS?|NOTES?|TABLE|SCHEDULE|LEGEND|TYPES?)\\b)"),
       CategoryKey::other, "Curb ramp"},
      {Regex("\\bLIGHT POLE\\b"), CategoryKey::other, "Light pole"},
      {Regex("\\bWHEEL STOP\\b"), CategoryKey::other, "Wheel stop"},
      {Regex("\\bBOLLARD\\b"), CategoryKey::other, "Bollard"},
  };
  return rules;
}

const TagRule* tagRuleOf(std::string_view token) {
  for (const auto& r : tagRules())
    if (r.re.test(token)) return &r;
  return nullptr;
}

bool isExisting(std::string_view upperText) {
  // EX is existing when written as an abbreviation: with its full stop (EX.CB-1,
  // EX. STORM MANHOLE) or as a word of its own before the next one (EX STORM,
  // EX 8" WM). Words that begin with EX (EXIT, EXTERIOR, EXPANSION) are not.
  static const Regex re("\\b(?:EXISTING|EXIST|PERMITTED|TO REMAIN|BY OTHERS)\\b|\\bEX\\.|\\bEX\\s+(?=[A-Z0-9])");
  return re.test(upperText);
}

std::string workOf(std::string_view text) {
  // PLANING is a highway summary's word for milling.
  static const Regex re("\\b(REMOVE|REMOVED|REMOVAL|DEMOLISH|DEMOLITION|SAWCUT|MILL(?:ING)?|PLANING|ABANDON)\\b");
  return re.test(toUpper(text)) ? "removal" : "new";
}

std::string normaliseMark(std::string_view text) { return removeSpace(toUpper(text)); }

std::string markKey(std::string_view mark) {
  std::string in = normaliseMark(mark), out;
  for (size_t i = 0; i < in.size();) {
    if (in[i] < '0' || in[i] > '9') {
      out += in[i++];
      continue;
    }
    size_t end = i;
    while (end < in.size() && in[end] >= '0' && in[end] <= '9') ++end;
    size_t start = i;
    while (start + 1 < end && in[start] == '0') ++start;
    out.append(in, start, end - start);
    i = end;
  }
  return out;
}

std::vector<std::string> marksOf(std::string_view token) {
  static const Regex first("^([A-Z]{1,4}-?)(\\d{1,4}[A-Z]?)$");
  static const Regex whole("^[A-Z]{1,4}-?\\d{1,4}[A-Z]?$");
  static const Regex tail("^\\d{1,4}[A-Z]?$");
  std::string t = normaliseMark(token);
  size_t slash = t.find('/');
  if (slash == std::string::npos) return {t};
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    size_t next = t.find('/', at);
    parts.push_back(t.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  auto head = first.exec(parts[0]);
  if (!head) return {t};
  std::vector<std::string> out = {parts[0]};
  for (size_t i = 1; i < parts.size(); ++i) {
    if (whole.test(parts[i])) {
      out.push_back(parts[i]);
    } else if (tail.test(parts[i])) {
      out.push_back(head->group(1) + parts[i]);
    } else {
      return {t};
    }
  }
  return out;
}

std::optional<std::string> dimensionOf(std::string_view text) {
  // A size: feet and inches (3'-0", 3' 0 1/2") or inches alone with the inch
  // mark (36", 36 1/2"). Bare numbers (36 x 80) are no size.
  static const std::string size = "(?:\\d{1,2}'\\s*-?\\s*\\d{1,2}(?:\\s?\\d/\\d)?\"?|\\d{2,3}(?:\\s?\\d/\\d)?\")";
  static const Regex re("(" + size + ")\\s*[xX×]\\s*(" + size + ")");
  auto m = re.exec(text);
  if (!m) return std::nullopt;
  return m->group(1) + " x " + m->group(2);
}

std::optional<std::string> pondNameOf(std::string_view trimmedText) {
  static const Regex re("^(?:BASIN:\\s*)?(POND|BASIN|LAKE|RETENTION AREA|DETENTION AREA)\\s+([A-Z0-9]{1,2})$", true);
  auto m = re.exec(trimmedText);
  if (!m) return std::nullopt;
  return toUpper(m->group(1)) + " " + toUpper(m->group(2));
}

}  // namespace engine
