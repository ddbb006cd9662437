/*
 * Tests the recognition vocabulary in rules.h: tag rules decided by first match, keyword rules
 * where every match adds its group, mark keys and tags that carry several marks, and the shared
 * patterns for existing work, sizes, removal and pond names. Each test walks a table of cases and
 * streams the input on failure, so a failing case names itself. The tag test also checks that
 * every rule in tagRules decided some case, so a new rule that is shadowed by a broader one before
 * it fails here.
 */
#include "engine/counting/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace engine {
namespace {

// W1-1 and D1-1 are signs because the sign rule is tried before the window and door rules. W1000
// has more digits than any rule takes. I-10 fails the sign rule, which needs digits straight after
// the letter.
TEST(TagRules, FirstMatchingRuleDecides) {
  struct Case {
    const char* token;
    const char* cat;  // nullptr: no tag
    const char* desc;
  } cases[] = {
      {"W1-1", "signs", "Sign"},
      {"W1", "window", "Window"},
      {"WIN4", "window", "Window"},
      {"W1000", nullptr, nullptr},
      {"D1-1", "signs", "Sign"},
      {"D1", "door", "Door"},
      {"D-4", "door", "Door"},
      {"D101", "door", "Door"},
      {"I-10", nullptr, nullptr},
      {"TI1", "drainage", "Inlet / catch basin"},
      {"R7-8", "signs", "Sign"},
      {"SGD-2", "door", "Sliding glass door"},
      {"OH-1", "door", "Overhead door"},
      {"SF-2", "opening", "Storefront"},
      {"CW1", "opening", "Curtain wall"},
      {"SK-3", "opening", "Skylight"},
      {"LV-1", "opening", "Louver"},
      {"SSMH-2", "drainage", "Manhole"},
      {"OCS-1", "drainage", "Control structure"},
      {"EW-1", "drainage", "Headwall / endwall"},
      {"MES-3", "drainage", "End section"},
      {"FH-1", "water", "Fire hydrant"},
      {"CO-2", "sewer", "Cleanout"},
      {"B-1", "reference", "Soil boring / test location"},
      {"SB-2", "reference", "Soil boring / test location"},
      {"B1", nullptr, nullptr},
      {"SB1", nullptr, nullptr},
      {"PBX-12", "reference", "Soil boring / test location"},
      {"cb-1", nullptr, nullptr},  // callers upper-case first
  };
  // Collects the rules that decided a case; the loop after the cases compares it with tagRules().
  std::set<const TagRule*> deciding;
  for (const auto& c : cases) {
    const TagRule* r = tagRuleOf(c.token);
    if (!c.cat) {
      EXPECT_EQ(r, nullptr) << c.token;
      continue;
    }
    ASSERT_NE(r, nullptr) << c.token;
    deciding.insert(r);
    EXPECT_EQ(nameOf(r->cat), c.cat) << c.token;
    EXPECT_EQ(r->desc, c.desc) << c.token;
    // Ties the unique flag to the category: it is expected true exactly for categories other than
    // signs, window, door and opening.
    EXPECT_EQ(r->unique, std::string(c.cat) != "signs" && std::string(c.cat) != "window" &&
                             std::string(c.cat) != "door" && std::string(c.cat) != "opening")
        << c.token;
  }
  // Every rule decides some mark: none is shadowed by a rule before it.
  for (const TagRule& rule : tagRules()) EXPECT_TRUE(deciding.count(&rule)) << rule.desc;
}

// The groups a call-out feeds, as real sets print them.
TEST(KeywordRules, PhrasesRealSetsPrint) {
  struct Case {
    const char* block;
    std::vector<std::string> groups;
  } cases[] = {
      {"CONSTRUCT NEW ADA-COMPLIANT CURB RAMP", {"Curb ramp"}},
      {"PEDESTRIAN RAMPS (TYP.)", {"Curb ramp"}},
      {"CURB RAMP DETAIL", {}},
      {"TEMP PEDESTRIAN RAMP PER CALTRANS STD DRAWINGS T33 & T34", {}},
      {"BIKE LANE 2\"-8\" BELOW SIDEWALK AND BUS STOP GRADES", {}},
      {"6\" WHITE BIKE LANE LINE", {"Bike lane marking", "Painted stripe"}},
      {"BIKE SYMBOL AND ARROW", {"Bike lane marking", "Directional arrow"}},
      {"SAW CUT STEP DOWN AND REPLACE WITH CONCRETE RAMP TO LANDING", {}},
      {"INSTALL NEW INLET AND CONNECT TO EXISTING INLET WITH 120 LF OF 12\" DUCTILE IRON PIPE", {"New inlet"}},
      {"PROPOSED TYPE C GRATE INLET", {"New inlet"}},
      {"INSTALL 2 INLETS", {"New inlet"}},
      {"SLOPE FROM LOCAL HIGH POINT TO INLET = 0.421%", {}},
      {"INLET PROTECTION (TYP.)", {"Inlet protection"}},
      {"INSTALL INLET PROTECTION", {"Inlet protection"}},
      {"STORM INLET GR 3.6", {}},
      {"4.48 SANITARY MANHOLE", {"Sanitary manhole"}},
      {"SSMH RIM=12.50", {"Sanitary manhole"}},
      {"EX. STORM MANHOLE", {"Manhole"}},
      {"SANITARY MANHOLE AND STORM MANHOLE", {"Manhole", "Sanitary manhole"}},
  };
  // Every rule is tested, not just the first match, and the descriptions are sorted, so rule order
  // does not affect the result. In SANITARY MANHOLE AND STORM MANHOLE, the lookbehind blocks only
  // the first MANHOLE, so both groups are fed.
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& r : keywordRules())
      if (r.re.test(c.block)) got.push_back(r.desc);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.groups) << c.block;
  }
}

// Marks padded differently are one mark; a tag may carry two.
TEST(Marks, KeysAndTagsThatCarrySeveral) {
  struct Same {
    const char* a;
    const char* b;
    bool same;
  } same[] = {
      {"01", "1", true},    {"W01", "W1", true},  {"01.1", "1.01", true}, {"05.10", "5.10", true},
      {"0", "00", true},    {"w 1", "W1", true},  {"1.10", "1.1", false}, {"01.1", "1.10", false},
      {"W-1", "W1", false}, {"101", "11", false}, {"AG01", "AG1", true},  {"10", "1", false},
  };
  // markKey drops the leading zeros of each digit run: 01.1 and 1.01 both become 1.1, but 1.10
  // keeps its 10. A hyphen is kept, so W-1 and W1 differ.
  for (const auto& c : same) EXPECT_EQ(markKey(c.a) == markKey(c.b), c.same) << c.a << " " << c.b;

  struct Carried {
    const char* token;
    std::vector<std::string> marks;
  } carried[] = {
      {"AG03/04", {"AG03", "AG04"}},
      {"W1/W2", {"W1", "W2"}},
      {"D1/2/3", {"D1", "D2", "D3"}},
      {"1/2", {"1/2"}},
      {"4.93/0.90", {"4.93/0.90"}},
      {"S/N", {"S/N"}},
      {"W1/", {"W1/"}},
      {"d1", {"D1"}},
  };
  // In D1/2/3 the head D taken from the first part prefixes the tails 2 and 3. In 1/2 the first
  // part has no letters, and in W1/ the empty last part matches neither pattern, so the whole
  // token comes back.
  for (const auto& c : carried) EXPECT_EQ(marksOf(c.token), c.marks) << c.token;
}

TEST(SharedPatterns, ExistingWorkSizesAndRemoval) {
  struct Existing {
    const char* text;
    bool existing;
  } existing[] = {
      {"EX.CB-1", true},
      {"EX. CB-1", true},
      {"EX. STORM MANHOLE", true},
      {"CONNECT TO EX STORM", true},
      {"EX 8\" WATER MAIN", true},
      {"EXIST. MH", true},
      {"EXIST.", true},
      {"TREE TO REMAIN", true},
      {"BY OTHERS", true},
      {"PERMITTED WELL", true},
      // Words that begin with EX, and EX that is not followed by a word.
      {"EXISTINGS", false},
      {"EXIT SIGN", false},
      {"EXTERIOR WALL", false},
      {"EXPANSION JOINT", false},
      {"EXHAUST FAN EX-1", false},
      {"DUPLEX UNIT", false},
      {"SEE INDEX.", false},
      {"NEXT", false},
  };
  // EX followed by a hyphen (EX-1) is not a word of its own. In DUPLEX and INDEX. no word boundary
  // comes before EX.
  for (const auto& c : existing) EXPECT_EQ(isExisting(c.text), c.existing) << c.text;

  struct Size {
    const char* text;
    const char* dims;  // nullptr: none
  } sizes[] = {
      {"W3: 3'-0\" X 7'-0\" FRAME", "3'-0\" x 7'-0\""},
      {"36\" x 84\"", "36\" x 84\""},
      {"3' 0 1/2\"×6' 8\"", "3' 0 1/2\" x 6' 8\""},
      {"36 x 80", nullptr},  // bare numbers
      {"123'-0\" x 4'-0\"", "23'-0\" x 4'-0\""},
      {"2'-6 x 3'-0", "2'-6 x 3'-0"},
      {"6\" x 8\"", nullptr},  // inches alone take two or three digits
  };
  // The pattern is unanchored and feet take one or two digits, so 123'-0" yields 23'-0". In 6" x
  // 8" each inch size has only one digit, so there is no match.
  for (const auto& c : sizes) {
    auto d = dimensionOf(c.text);
    if (c.dims) {
      ASSERT_TRUE(d) << c.text;
      EXPECT_EQ(*d, c.dims) << c.text;
    } else {
      // The streamed message is evaluated only when the check fails, that is, only when d holds a
      // value.
      EXPECT_FALSE(d) << c.text << " gave " << *d;
    }
  }

  // workOf upper-cases its input itself, so lower-case text is matched. REMOVABLE is none of the
  // whole words.
  EXPECT_EQ(workOf("sawcut and remove curb"), "removal");
  EXPECT_EQ(workOf("MILLING 2\""), "removal");
  EXPECT_EQ(workOf("PAVEMENT PLANING, ASPHALT CONCRETE"), "removal");
  EXPECT_EQ(workOf("REMOVABLE BOLLARD"), "new");
  EXPECT_EQ(normaliseMark(" w 1a\t"), "W1A");
  // The pond pattern ignores case, and the name is upper-cased on return.
  EXPECT_EQ(pondNameOf("Pond 2a"), "POND 2A");
  EXPECT_EQ(pondNameOf("BASIN: POND 3"), "POND 3");
  EXPECT_EQ(pondNameOf("RETENTION AREA 2"), "RETENTION AREA 2");
  // A pond's name takes one or two characters, so 123 fails.
  EXPECT_FALSE(pondNameOf("POND 123"));
}

}  // namespace
}  // namespace engine
