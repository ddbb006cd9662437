#include "engine/vocabulary/vocabulary.h"

#include <utility>
#include <vector>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

const std::array<Category, 16> CATEGORIES = {{
    {"drainage", "Drainage structures", "EA", "civil", {0.12, 0.3, 0.55}},
    {"pipe", "Pipe", "LF", "civil", {0.1, 0.45, 0.62}},
    {"water", "Water", "EA/LF", "civil", {0.16, 0.52, 0.74}},
    {"sewer", "Sanitary sewer", "EA/LF", "civil", {0.1, 0.5, 0.42}},
    {"asphalt", "Asphalt paving", "SF/SY", "civil", {0.34, 0.33, 0.31}},
    {"curb", "Curb & gutter", "LF", "civil", {0.55, 0.4, 0.22}},
    {"sidewalk", "Sidewalk", "SF", "civil", {0.68, 0.58, 0.36}},
    {"striping", "Striping & markings", "LF/EA", "civil", {0.72, 0.53, 0.09}},
    {"signs", "Signs", "EA", "civil", {0.85, 0.55, 0.12}},
    {"trees", "Trees", "EA", "civil", {0.2, 0.5, 0.22}},
    {"erosion", "Erosion control", "LF/EA", "civil", {0.45, 0.48, 0.2}},
    {"window", "Windows", "EA", "building", {0.16, 0.42, 0.72}},
    {"door", "Doors", "EA", "building", {0.1, 0.55, 0.45}},
    {"opening", "Openings & storefront", "EA", "building", {0.45, 0.3, 0.66}},
    {"reference", "Reference (existing / borings)", "EA", "any", {0.45, 0.47, 0.5}},
    {"other", "Other", "as drawn", "any", {0.38, 0.4, 0.44}},
}};

const Category& categoryOf(std::string_view key) {
  for (const auto& c : CATEGORIES)
    if (c.key == key) return c;
  return CATEGORIES.back();
}

std::string categoryOfDescription(std::string_view text) {
  // Tried in order on the upper-cased text; the first match decides.
  static const std::vector<std::pair<const char*, Regex>> rules = {
      {"drainage", Regex("RIP-RAP|RIPRAP|POND|BASIN|WEIR|SKIMMER|CONTROL STRUCTURE|CATCH BASIN|CURB INLET|\\bINLET\\b|"
                         "MANHOLE|HEADWALL|ENDWALL|END SECTION|\\bMES\\b|\\bFES\\b|UNDERDRAIN|EXFILTRATION|OUTFALL|"
                         "SWALE|MITERED")},
      {"water", Regex("CASING")},
      {"sewer", Regex("SEWER|SANITARY|FORCE MAIN|LIFT STATION|CLEANOUT|LATERAL")},
      {"water", Regex("WATER MAIN|WATERMAIN|\\bWATER\\b|RECLAIM|HYDRANT|GATE VALVE|BACKFLOW|WATER METER")},
      {"pipe", Regex("\\b(?:PIPE|RCP|HDPE|DIP|PVC)\\b|CULVERT|STORM DRAIN")},
      {"sidewalk", Regex("SIDEWALK|\\bWALK\\b|DETECTABLE WARNING|ADA RAMP|CURB RAMP")},
      {"curb", Regex("CURB|GUTTER")},
      {"asphalt", Regex("ASPHALT|PAVEMENT(?! MARK)|PAVING|MILL|OVERLAY|BASE COURSE|LIMEROCK|CONCRETE PAVE|"
                        "MICRO-?SURFAC")},
      // Markings as a highway summary names them (EDGE LINE, 4"; RAISED
      // PAVEMENT MARKER; RPM).
      {"striping", Regex("STRIP|THERMOPLASTIC|PAVEMENT MARK|STOP BAR|CROSSWALK|PARKING SPACE|\\bSTALL|\\bSPACES\\b|"
                         "\\b(?:EDGE|CENTER|LANE|STOP|CHANNELIZING|DOTTED) ?LINES?\\b|\\bRPMS?\\b")},
      {"signs", Regex("\\bSIGNS?\\b|MUTCD")},
      {"trees", Regex("\\bTREE|PALM|\\b(?:OAK|PINE)\\b|CAMPHOR|MITIGAT|BARRICADE")},
      {"erosion", Regex("SILT FENCE|EROSION|TURBIDITY|CONSTRUCTION ENTRANCE|INLET PROTECTION|\\b(?:SOD|SEED|MULCH)\\b|"
                        "HAY BALE|\\b(?:SEEDING|MULCHING|SODDING)\\b")},
  };
  std::string upper = toUpper(text);
  for (const auto& [category, re] : rules)
    if (re.test(upper)) return category;
  return "other";
}

}  // namespace engine
