#include <gtest/gtest.h>

#include "pdf/fonts/font.h"

namespace pdf {
namespace {

TEST(Nfkc, CompatibilityForms) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain ASCII 12'-6\"", "plain ASCII 12'-6\""},
      {"\xEF\xAC\x81nish", "finish"},  // U+FB01 fi ligature
      {"\xEF\xAC\x83", "ffi"},         // U+FB03
      {"A\xC2\xA0"
       "B",
       "A B"},  // no-break space
      {"1\xE2\x80\x89"
       "2",
       "1 2"},                             // thin space
      {"\xE3\x80\x80", " "},               // ideographic space
      {"\xEF\xBC\xA1\xEF\xBC\x91", "A1"},  // full-width A and 1
      {"\xE2\x91\xA0", "1"},               // circled digit one
      {"\xE3\x8E\xA1", "m2"},              // square m squared
      {"\xC2\xBD",
       "1\xE2\x81\x84"
       "2"},                                             // one half
      {"\xE2\x84\xAB", "\xC3\x85"},                      // angstrom sign: canonical singleton
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},        // already NFKC: unchanged
      {"\xE2\x88\x85\xC2\xB0", "\xE2\x88\x85\xC2\xB0"},  // empty set, degree sign
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                     // a malformed byte
      {"\xE2\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // truncated sequence
  };
  for (const auto& c : cases) EXPECT_EQ(nfkcCompat(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pdf
