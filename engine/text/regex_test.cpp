// The engine's patterns on ordinary drawing text and on lines far longer
// than any drawing holds: a matcher that recursed per character overflowed
// the stack on a title-block line of 20,000 digits.
#include "engine/text/regex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

struct PatternCase {
  std::string pattern;
  bool icase = false;
  std::string text;
  std::optional<std::string> match;  // nullopt: no match
};

// testdata/patterns.txt: the patterns of the title-block reader, the category
// table, the plan-set name, the scale note and the counting, each with a
// drawing text it must read as it does today.
std::vector<PatternCase> enginePatterns() {
  std::ifstream in(std::string(VARNOLT_SOURCE_DIR) + "/engine/text/testdata/patterns.txt");
  std::vector<PatternCase> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      f.push_back(line.substr(at, tab - at));
    f.push_back(line.substr(at));
    if (f.size() != 4) ADD_FAILURE() << "malformed line: " << line;
    if (f.size() != 4) continue;
    out.push_back({f[1], f[0] == "i", f[2], f[3] == "!" ? std::nullopt : std::optional<std::string>(f[3])});
  }
  EXPECT_FALSE(out.empty());
  return out;
}

TEST(Regex, EnginePatternsReadDrawingText) {
  for (const auto& c : enginePatterns()) {
    auto m = Regex(c.pattern, c.icase).exec(c.text);
    if (c.match) {
      ASSERT_TRUE(m) << c.pattern << " on " << c.text;
      EXPECT_EQ(m->text, *c.match) << c.pattern;
    } else {
      EXPECT_FALSE(m) << c.pattern << " on " << c.text;
    }
  }
}

TEST(Regex, AnchorsHoldAtTheTextEndsOnly) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"^B$", "A\nB", false},    // no multi-line mode
      {"^A.B$", "A\nB", false},  // . stops at a line break
      {"^\\d+$", "12", true},   {"\\bX", "AX X", true}, {"(?<=A)B", "AB", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Regex(c.pattern).test(c.text), c.matches) << c.pattern << " on " << c.text;
  // A later search starts after the last match but still sees what lies before it.
  auto all = Regex("\\bA\\d").matchAll("A1 A2 XA3");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].index, 3u);
  EXPECT_EQ(Regex("^A").replaceAll("AAA", "-"), "-AA");
}

// A 1 MB line of digits, of letters and of mixed drawing text through every
// pattern: no crash, and the answers of the simple cases stay exact.
TEST(Regex, MegabyteLinesThroughEveryPattern) {
  const size_t n = 1 << 20;
  std::string digits(n, '7'), letters(n, 'A'), mixed;
  const std::string unit = "CB-12 88 LF 15\" RCP @ 0.50% 1'-6\" x 2'-0\" ±";
  while (mixed.size() < n) mixed += unit;
  const auto patterns = enginePatterns();
  for (const std::string* text : {&digits, &letters, &mixed}) {
    for (const auto& c : patterns) Regex(c.pattern, c.icase).matchAll(*text);
  }
  EXPECT_TRUE(Regex("^\\d+$").test(digits));
  EXPECT_FALSE(Regex("^\\d+$").test(letters));
  auto whole = Regex("\\d+").exec(digits);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->text.size(), n);
  EXPECT_EQ(Regex("[A-Z]{3}").matchAll(letters).size(), n / 3);
  EXPECT_EQ(Regex("\\bRCP\\b").matchAll(mixed).size(), mixed.size() / unit.size());
}

}  // namespace
}  // namespace engine
