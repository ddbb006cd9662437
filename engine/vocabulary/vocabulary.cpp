/*
 * Defines sixteen fixed categories of drawing takeoff items, each with a label, unit text,
 * discipline and RGB-like color triple, and maps free-text item descriptions onto them. categoryOf
 * looks an entry up directly by key, while categoryOfDescription upper-cases a description and
 * runs it through an ordered list of regex rules, returning the first category whose pattern
 * matches, or other when none does.
 */
#include "engine/vocabulary/vocabulary.h"

#include <utility>
#include <vector>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

// categoryOf indexes this array by the numeric value of the key, so each row must sit at the
// position equal to its key's enum value; reordering rows or enum members without the other
// silently returns the wrong category.
const std::array<Category, 16> CATEGORIES = {{
    {CategoryKey::drainage, "Drainage structures", "EA", "civil", {0.12, 0.3, 0.55}},
    {CategoryKey::pipe, "Pipe", "LF", "civil", {0.1, 0.45, 0.62}},
    {CategoryKey::water, "Water", "EA/LF", "civil", {0.16, 0.52, 0.74}},
    {CategoryKey::sewer, "Sanitary sewer", "EA/LF", "civil", {0.1, 0.5, 0.42}},
    {CategoryKey::asphalt, "Asphalt paving", "SF/SY", "civil", {0.34, 0.33, 0.31}},
    {CategoryKey::curb, "Curb & gutter", "LF", "civil", {0.55, 0.4, 0.22}},
    {CategoryKey::sidewalk, "Sidewalk", "SF", "civil", {0.68, 0.58, 0.36}},
    {CategoryKey::striping, "Striping & markings", "LF/EA", "civil", {0.72, 0.53, 0.09}},
    {CategoryKey::signs, "Signs", "EA", "civil", {0.85, 0.55, 0.12}},
    {CategoryKey::trees, "Trees", "EA", "civil", {0.2, 0.5, 0.22}},
    {CategoryKey::erosion, "Erosion control", "LF/EA", "civil", {0.45, 0.48, 0.2}},
    {CategoryKey::window, "Windows", "EA", "building", {0.16, 0.42, 0.72}},
    {CategoryKey::door, "Doors", "EA", "building", {0.1, 0.55, 0.45}},
    {CategoryKey::opening, "Openings & storefront", "EA", "building", {0.45, 0.3, 0.66}},
    {CategoryKey::reference, "Reference (existing / borings)", "EA", "any", {0.45, 0.47, 0.5}},
    {CategoryKey::other, "Other", "as drawn", "any", {0.38, 0.4, 0.44}},
}};

// No bounds check is made, so the key must be one of the sixteen values with a row here.
const Category& categoryOf(CategoryKey key) { return CATEGORIES[static_cast<size_t>(key)]; }

// Rule order resolves overlaps: drainage precedes curb so CURB INLET is drainage, sidewalk
// precedes curb so CURB RAMP is sidewalk, and sewer precedes pipe so 8" PVC SANITARY SEWER is
// sewer. The asphalt lookahead keeps PAVEMENT MARKING and PAVEMENT MARKER out so striping catches
// them.
CategoryKey categoryOfDescription(std::string_view text) {
  // Tried in order on the upper-cased text; the first match decides.
  static const std::vector<std::pair<CategoryKey, Regex>> rules = {
      {CategoryKey::drainage,
       Regex("RIP-RAP|RIPRAP|POND|BASIN|WEIR|SKIMMER|CONTROL STRUCTURE|CATCH BASIN|CURB INLET|\\bINLET\\b|"
             "MANHOLE|HEADWALL|ENDWALL|END SECTION|\\bMES\\b|\\bFES\\b|UNDERDRAIN|EXFILTRATION|OUTFALL|"
             "SWALE|MITERED")},
      {CategoryKey::water, Regex("CASING")},
      {CategoryKey::sewer, Regex("SEWER|SANITARY|FORCE MAIN|LIFT STATION|CLEANOUT|LATERAL")},
      {CategoryKey::water, Regex("WATER MAIN|WATERMAIN|\\bWATER\\b|RECLAIM|HYDRANT|GATE VALVE|BACKFLOW|WATER METER")},
      {CategoryKey::pipe, Regex("\\b(?:PIPE|RCP|HDPE|DIP|PVC)\\b|CULVERT|STORM DRAIN")},
      {CategoryKey::sidewalk, Regex("SIDEWALK|\\bWALK\\b|DETECTABLE WARNING|ADA RAMP|CURB RAMP")},
      {CategoryKey::curb, Regex("CURB|GUTTER")},
      {CategoryKey::asphalt, Regex("ASPHALT|PAVEMENT(?! MARK)|PAVING|MILL|OVERLAY|BASE COURSE|LIMEROCK|CONCRETE PAVE|"
                                   "MICRO-?SURFAC")},
      // Markings as a highway summary names them (EDGE LINE, 4"; RAISED
      // PAVEMENT MARKER; RPM).
      {CategoryKey::striping,
       Regex("STRIP|THERMOPLASTIC|PAVEMENT MARK|STOP BAR|CROSSWALK|PARKING SPACE|\\bSTALL|\\bSPACES\\b|"
             "\\b(?:EDGE|CENTER|LANE|STOP|CHANNELIZING|DOTTED) ?LINES?\\b|\\bRPMS?\\b")},
      {CategoryKey::signs, Regex("\\bSIGNS?\\b|MUTCD")},
      {CategoryKey::trees, Regex("\\bTREE|PALM|\\b(?:OAK|PINE)\\b|CAMPHOR|MITIGAT|BARRICADE")},
      {CategoryKey::erosion,
       Regex("SILT FENCE|EROSION|TURBIDITY|CONSTRUCTION ENTRANCE|INLET PROTECTION|\\b(?:SOD|SEED|MULCH)\\b|"
             "HAY BALE|\\b(?:SEEDING|MULCHING|SODDING)\\b")},
  };
  // The patterns are all upper case, so matching relies on this conversion rather than
  // case-insensitive regexes.
  std::string upper = toUpper(text);
  for (const auto& [category, re] : rules)
    if (re.test(upper)) return category;
  // Reached for empty text or any description no rule matches.
  return CategoryKey::other;
}

}  // namespace engine
