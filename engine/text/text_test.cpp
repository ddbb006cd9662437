/*
 * Checks that the shared text layer gives JavaScript's results: number formatting, UTF-16 lengths
 * and white space, case mapping, the Regex wrapper and the JSON writer. Each table-driven test
 * streams the row's input on failure, so a failing row names itself.
 */
#include "engine/text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/text/json.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"

namespace engine {
namespace {

TEST(Numbers, JsNumberMatchesJavaScriptForms) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {12, "12"},
      {0.1, "0.1"},
      {-0.0, "0"},
      {1250, "1250"},
      {12.5, "12.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {-2.5, "-2.5"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsNumber(c.v), c.text) << c.text;
}

// Halves go up, so 0.25 gives "0.3" and -0.25 gives "-0.2". -0.04 gives "0.0" with no minus sign,
// and 36.9/72 = 0.5125 gives "0.5".
TEST(Numbers, InchesRoundToATenthWithHalvesTowardsPositiveInfinity) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {36.9 / 72, "0.5"}, {0.25, "0.3"}, {-0.25, "-0.2"}, {0.05, "0.1"}, {12, "12.0"},
      {4.5, "4.5"},       {0, "0.0"},    {-0.04, "0.0"},  {1.25, "1.3"}, {2.345678, "2.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed1(c.v), c.text) << c.v;
}

TEST(Numbers, EnUsGroupingAndTwoDecimals) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1234.567, "1,234.57"},
      {1200, "1,200"},
      {0.5, "0.5"},
      {1234567.891, "1,234,567.89"},
      {0.125, "0.13"},
      {0.375, "0.38"},
      {999.999, "1,000"},
      {100, "100"},
      {-1234.5, "-1,234.5"},
      {0.001, "0"},
      {-0.001, "-0"},
      {0, "0"},
      // Ties of the decimal form round up, though the binary value lies below:
      // 2.675 is 2.67499… and 1.005 is 1.00499… as doubles.
      {2.675, "2.68"},
      {1.005, "1.01"},
      {-2.675, "-2.68"},
      {1234.565, "1,234.57"},
      {99.995, "100"},
      {2.6749999999, "2.67"},
      {1e21, "1,000,000,000,000,000,000,000"},
      {1e-7, "0"},
  };
  // Trailing zeros are dropped ("1,200", "0.5"); a small negative keeps its sign as "-0"; and
  // rounding can carry into a new group (999.999 gives "1,000").
  for (const auto& c : cases) EXPECT_EQ(formatEnUs(c.v), c.text) << c.v;
  // The second argument is the most decimals kept, so 2.5 with 0 gives "3" and 12.5 with 3 keeps
  // "12.5".
  EXPECT_EQ(formatEnUs(1234.5675, 3), "1,234.568");
  EXPECT_EQ(formatEnUs(12.5, 3), "12.5");
  EXPECT_EQ(formatEnUs(2.5, 0), "3");
}

TEST(Text, CountsUtf16UnitsAndJavaScriptWhiteSpace) {
  EXPECT_EQ(utf16Length("abc"), 3u);
  // "±3×4" is six bytes but four code points, all below U+10000, so it counts as four units.
  EXPECT_EQ(utf16Length("±3×4"), 4u);
  EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u);  // outside the BMP: a surrogate pair
  EXPECT_EQ(utf16Length("\xFF"), 1u);              // a stray byte counts as U+FFFD
  // The multi-byte spaces inside and around the text count as white space, as they do in
  // JavaScript's trim.
  EXPECT_EQ(squish(" \t A \xC2\xA0\xE3\x80\x80 B  "), "A B");
  EXPECT_EQ(collapseSpace("  A  B "), " A B ");
  EXPECT_EQ(removeSpace("C 3\t1"), "C31");
}

TEST(Text, CaseMapping) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"PROPOSED PAVEMENT", "Proposed Pavement"},
      {"18 INCH RCP", "18 Inch Rcp"},
      {"ASPHALT-MILLING", "Asphalt-milling"},
      {"(EXISTING) TREES", "(existing) Trees"},
      {"POND 1", "Pond 1"},
      {"_a b\tc", "_a B\tC"},
      {"ÉCOLE ÉTÉ", "école été"},  // only ASCII word characters are raised
  };
  // '_' is a word character at the start, so it is raised to itself. The 'a' after it follows no
  // white space and stays lower; that gives "_a B\tC".
  for (const auto& c : cases) EXPECT_EQ(titleCase(c.in), c.out) << c.in;
  EXPECT_EQ(toUpper("straße é"), "STRASSE É");
  EXPECT_EQ(toLower("ÀÉÎ Ω"), "àéî ω");
}

// \b, \d and \w see only ASCII, '.' takes one whole code point, \s takes the no-break space, and
// the second constructor argument makes matching ignore case.
TEST(Regex, EcmaScriptSemanticsOverCodePoints) {
  struct Case {
    const char* pattern;
    const char* text;
    bool icase;
    const char* match;  // nullptr: no match
  } cases[] = {
      {"\\bWALK\\b", "WALKWAY", false, nullptr},
      {"\\bWALK\\b", "SIDE-WALK.", false, "WALK"},
      {"\\bTREE", "ÉTREE", false, "TREE"},  // É is not a word character
      {"\\d+", "٣ 42", false, "42"},        // Arabic-Indic digits are not \d
      {"\\w+", "éab", false, "ab"},
      {"±.", "±×", false, "±×"},  // each is one character
      {"^.{3}$", "a±b", false, "a±b"},
      {"A\\sB",
       "A\xC2\xA0"
       "B",
       false,
       "A\xC2\xA0"
       "B"},
      {"PAVEMENT(?! MARKING)", "PAVEMENT MARKING", false, nullptr},
      {"PAVEMENT(?! MARKING)", "PAVEMENT MARKINGS AND PAVEMENT", false, "PAVEMENT"},
      {"<.+?>", "<a><b>", false, "<a>"},
      {"not to scale", "NOT TO SCALE", true, "NOT TO SCALE"},
      {"\\W", "é", false, "é"},
  };
  for (const auto& c : cases) {
    Regex re(c.pattern, c.icase);
    auto m = re.exec(c.text);
    if (c.match) {
      ASSERT_TRUE(m) << c.pattern << " on " << c.text;
      EXPECT_EQ(m->text, c.match) << c.pattern;
    } else {
      EXPECT_FALSE(m) << c.pattern << " on " << c.text;
    }
  }
}

TEST(Regex, GroupsMatchAllAndReplace) {
  Regex re("([A-Z])(\\d)?");
  auto m = re.exec("1 A B2");
  ASSERT_TRUE(m);
  // Indexes count code points: in "±A B2" the 'B' is at 3, though it lies at byte 4.
  EXPECT_EQ(m->index, 2u);
  EXPECT_EQ(m->group(1), "A");
  EXPECT_FALSE(m->groups[1]);
  auto all = re.matchAll("±A B2");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].index, 3u);
  EXPECT_EQ(all[1].group(2), "2");
  EXPECT_EQ(Regex("_+").replaceAll("a__b_c", " "), "a b c");
  // "x*" matches empty at 0, 1 and 2, and each empty match is replaced, which gives "-a-b-".
  EXPECT_EQ(Regex("x*").replaceAll("ab", "-"), "-a-b-");
}

TEST(JsonWriter, WritesLikeJsonStringify) {
  Json j = Json::object();
  j["b"] = 12.0;
  j["a"] = 0.1;
  j["n"] = nullptr;
  j["s"] = "q\"\\\n\x01±";
  Json l = Json::array();
  for (Json v : {Json(1), Json(1e21), Json(std::nan("")), Json(true)}) l.push_back(v);
  j["l"] = l;
  j["bad"] = std::string("\xFF");
  j["b"] = 12;  // a member set again keeps its place
  EXPECT_EQ(writeJson(j),
            "{\"b\":12,\"a\":0.1,\"n\":null,\"s\":\"q\\\"\\\\\\n\\u0001±\",\"l\":[1,1e+21,null,true],"
            "\"bad\":\"\xEF\xBF\xBD\"}");
}

// The forms where nlohmann's own dump writes otherwise: a double that is
// whole, exponents, and whole numbers of every kind the tree holds.
TEST(JsonWriter, WritesNumbersAndTextLikeJavaScript) {
  struct Case {
    Json value;
    const char* text;
  } cases[] = {
      {Json(12.0), "12"},
      {Json(-3.0), "-3"},
      {Json(1e16), "10000000000000000"},
      {Json(1e20), "100000000000000000000"},
      {Json(1e21), "1e+21"},
      {Json(0.000001), "0.000001"},
      {Json(1e-7), "1e-7"},
      {Json(-2.5e-10), "-2.5e-10"},
      {Json(5e-324), "5e-324"},
      {Json(1.7976931348623157e308), "1.7976931348623157e+308"},
      {Json(0.1 + 0.2), "0.30000000000000004"},
      {Json(-0.0), "0"},
      {Json(9007199254740991.0), "9007199254740991"},
      {Json(-9007199254740991.0), "-9007199254740991"},
      {Json(9007199254740992.0), "9007199254740992"},
      {Json(4503599627370495.5), "4503599627370495.5"},
      {Json(std::numeric_limits<double>::infinity()), "null"},
      {Json(-std::numeric_limits<double>::infinity()), "null"},
      {Json(int64_t{-5}), "-5"},
      {Json(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {Json(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {Json("Ø 8\" PVC ½ – \u2028 📐 \x7f"), "\"Ø 8\\\" PVC ½ – \u2028 📐 \x7f\""},
      {Json("\b\f\r\t\x1f"), "\"\\b\\f\\r\\t\\u001f\""},
      {Json(std::string("ok\xC3")), "\"ok\xEF\xBF\xBD\""},  // cut off inside a character
      {Json::parse(R"({"a":{},"b":[],"c":[{}]})"), R"({"a":{},"b":[],"c":[{}]})"},
  };
  // Infinities become null, whole doubles past 2^53 are written as exact integers, and 64-bit
  // extremes are written in full. U+2028 and DEL pass through unescaped, while \b \f \r \t take
  // short escapes.
  for (const auto& c : cases) EXPECT_EQ(writeJson(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace engine
