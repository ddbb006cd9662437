/*
 * Table-driven test of appendGlyphText over list names, both hex forms, suffixes, ligatures and
 * the dingbat switch. Each call starts from the output "<", so the test proves that text is
 * appended after what is already there and that a failing name appends nothing.
 */
#include "pdf/fonts/glyph_names.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

TEST(GlyphNames, Forms) {
  struct Case {
    const char* name;
    // "a1" fails without the dingbat list and resolves with it, while "a" with dingbats still
    // comes from the main list, which is searched first.
    bool dingbats;
    const char* expected;  // nullptr: means nothing
  } cases[] = {
      {"A", false, "A"},
      {"quoteright", false, "\xE2\x80\x99"},
      {"fi", false, "\xEF\xAC\x81"},
      {"uni0041", false, "A"},
      {"uni00410042", false, "AB"},
      {"uni004", false, nullptr},
      {"uniD800", false, nullptr},
      {"uniZZZZ", false, nullptr},
      {"u1F600", false, "\xF0\x9F\x98\x80"},
      {"u0041", false, "A"},
      {"u110000", false, nullptr},
      {"a.sc", false, "a"},
      {"uni0041.alt", false, "A"},
      {"f_f_i", false, "ffi"},
      {"T_h.liga", false, "Th"},
      {"f_g12", false, nullptr},
      {"g12", false, nullptr},
      {"", false, nullptr},
      {".notdef", false, nullptr},
      {"a1", false, nullptr},
      {"a1", true, "\xE2\x9C\x81"},
      {"a", true, "a"},
  };
  for (const auto& c : cases) {
    std::string out = "<";
    bool ok = appendGlyphText(c.name, out, c.dingbats);
    if (c.expected) {
      EXPECT_TRUE(ok) << c.name;
      EXPECT_EQ(out, std::string("<") + c.expected) << c.name;
    } else {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_EQ(out, "<") << c.name << ": nothing appended";
    }
  }
}

}  // namespace
}  // namespace pdf
