#include "engine/markup/kit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/markup/test_font.h"

namespace engine {
namespace {

using testing::FixedFont;

TEST(SafeText, QuotesStraightenedAndMissingCharactersReplaced) {
  FixedFont font(U"\u202F\u00A0\u2603\u4E2D");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\u2018a\u2019 \u201Cb\u201D", "'a' \"b\""},
      {"9:58\u202FAM", "9:58 AM"},  // a narrow no-break space the font lacks
      {"a\u00A0b", "a b"},
      {"\u2603\u4E2D!",
       "?"
       "?!"},               // one "?" per character
      {"ok \xff", "ok ?"},  // an invalid byte
      {"line\r\nbreak", "line  break"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(safeText(font, c.in), c.out) << c.in;
  // A space the font does have stays as it is.
  EXPECT_EQ(safeText(FixedFont(), "a\u00A0b"), "a\u00A0b");
}

TEST(WrapText, GreedyLinesAndLongWordsAlone) {
  FixedFont font;  // 5 points per character at size 10
  // "aaaa bbbb" is 45 points: one point too wide for 44 gives two lines.
  EXPECT_EQ(wrapText(font, "aaaa bbbb", 10, 44), (std::vector<std::string>{"aaaa", "bbbb"}));
  EXPECT_EQ(wrapText(font, "aaaa bbbb", 10, 45), (std::vector<std::string>{"aaaa bbbb"}));
  EXPECT_EQ(wrapText(font, "  a   b  c ", 10, 100), (std::vector<std::string>{"a b c"}));
  EXPECT_EQ(wrapText(font, "x averyveryverylongword y", 10, 30),
            (std::vector<std::string>{"x", "averyveryverylongword", "y"}));
  EXPECT_TRUE(wrapText(font, "", 10, 100).empty());
  EXPECT_TRUE(wrapText(font, "   ", 10, 100).empty());
}

TEST(TruncateText, FitsUnchangedElseEllipsis) {
  FixedFont font;
  EXPECT_EQ(truncateText(font, "abcd", 10, 20), "abcd");
  EXPECT_EQ(truncateText(font, "abcdef", 10, 20), "abc\u2026");
  EXPECT_EQ(truncateText(font, "\u201Cabcdef", 10, 20), "\"ab\u2026");
  // A first character that alone does not fit is still returned.
  EXPECT_EQ(truncateText(font, "abc", 10, 3), "a\u2026");
  // fitText never exceeds the width.
  EXPECT_EQ(fitText(font, "abc", 10, 3), "");
  EXPECT_EQ(fitText(font, "abcdef", 10, 20), "abc\u2026");
  EXPECT_EQ(fitText(font, "abcd", 10, 20), "abcd");
}

TEST(FormatReadTime, Table) {
  struct Case {
    long long ms;
    const char* text;
  } cases[] = {{0, "0.0 s"},     {4200, "4.2 s"},      {9999, "10.0 s"},    {10000, "10 s"},   {59499, "59 s"},
               {59500, "1 min"}, {61000, "1 min 1 s"}, {3600000, "60 min"}, {119500, "2 min"}, {125400, "2 min 5 s"}};
  for (const auto& c : cases) EXPECT_EQ(formatReadTime(c.ms), c.text) << c.ms;
}

TEST(FormatRunTime, EnUsMediumDateShortTimeInLocalZone) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "America/Chicago", 1);
  tzset();
  EXPECT_EQ(formatRunTime("2026-12-14T15:58:00.000Z"), "Dec 14, 2026, 9:58 AM");
  EXPECT_EQ(formatRunTime("2026-12-15T06:05:59.999Z"), "Dec 15, 2026, 12:05 AM");
  EXPECT_EQ(formatRunTime("2026-07-01T18:30:00.000Z"), "Jul 1, 2026, 1:30 PM");  // daylight time
  EXPECT_EQ(formatRunTime("not a time"), "not a time");
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace engine
