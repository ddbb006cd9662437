/*
 * Table-driven checks of the serializer. They cover real formatting (digit limits, rounding,
 * negative zero, non-finite values), the #xx escapes in names, the escapes in literal and hex
 * strings, and the exact spacing of a composite dictionary. A last case checks that a stream
 * nested inside another object is refused.
 */
#include "pdf/write/serialize.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pdf {
namespace {

// Each case gives a value, a decimal count and the exact text expected; the cases include rounding
// up past the point, huge values with no exponent and values that round to negative zero.
TEST(FormatReal, PlainDecimalWithBoundedDigits) {
  struct Case {
    double value;
    int decimals;
    const char* want;
  } cases[] = {
      {0.1, 5, "0.1"},
      {1e-7, 5, "0"},  // no exponent form, rounds to zero
      {123456789.125, 5, "123456789.125"},
      {-0.0, 5, "0"},
      {-1e-9, 5, "0"},  // rounds to -0, written as 0
      {2.0, 5, "2"},
      {-2.25, 5, "-2.25"},
      {1e20, 5, "100000000000000000000"},
      {0.123456789, 3, "0.123"},
      {0.9996, 3, "1"},
      {std::numeric_limits<double>::quiet_NaN(), 5, "0"},
      {std::numeric_limits<double>::infinity(), 5, "0"},
  };
  // The value is streamed into the failure message so a failing row can be identified.
  for (const auto& c : cases) EXPECT_EQ(formatReal(c.value, c.decimals), c.want) << c.value;
}

// Delimiters, '#', space, NUL and high bytes must all become #xx, and ordinary letters must stay
// as they are.
TEST(Serialize, NamesEscapeDelimitersSpacesHashAndHighBytes) {
  struct Case {
    std::string name;
    const char* want;
  } cases[] = {
      {"Type", "/Type"},
      {"A B", "/A#20B"},
      {"a#b", "/a#23b"},
      {"(x)/[y]", "/#28x#29#2F#5By#5D"},
      {"caf\xC3\xA9", "/caf#C3#A9"},
      {std::string("a\0b", 3), "/a#00b"},
      {"", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(serialize(Object::name(c.name)), c.want) << c.name;
}

// Covers parentheses that are not balanced, named control escapes, octal for high bytes and the
// hex form.
TEST(Serialize, StringsEscapeParensBackslashControlAndHighBytes) {
  struct Case {
    String s;
    const char* want;
  } cases[] = {
      {{"plain", false}, "(plain)"},
      {{"a(b)c\\", false}, "(a\\(b\\)c\\\\)"},
      {{"unbalanced )(", false}, "(unbalanced \\)\\()"},
      {{"\r\n\t", false}, "(\\r\\n\\t)"},
      {{"\xE9\xFF\x01", false}, "(\\351\\377\\001)"},
      {{"\x48\xFF", true}, "<48FF>"},
      {{"", false}, "()"},
  };
  for (const auto& c : cases) EXPECT_EQ(serialize(Object(c.s)), c.want);
}

TEST(Serialize, CompositeObjects) {
  Object page(Dict{{"Type", Object::name("Page")},
                   {"Kids", Object(Array{Object(Ref{1, 0}), Object(Ref{12, 2})})},
                   {"Box", Object(Array{Object(0), Object(-0.5), Object(2592.0)})},
                   {"N", Object()},
                   {"B", Object(true)},
                   {"S", Object::string("x y")},
                   {"E", Object(Dict{})}});
  // Pins down the exact layout: a space between a key and its value, none between entries, and
  // single spaces inside arrays.
  EXPECT_EQ(serialize(page), "<</Type /Page/Kids [1 0 R 12 2 R]/Box [0 -0.5 2592]/N null/B true/S (x y)/E <<>>>>");
}

TEST(Serialize, StreamInsideAnotherObjectIsRefused) {
  auto s = std::make_shared<const Stream>(Stream{Dict{}, "data", Ref{}});
  // The stream is wrapped in an array to show that the refusal also holds when the stream is
  // nested rather than at the top level.
  EXPECT_THROW(serialize(Object(Array{Object(s)})), std::invalid_argument);
}

}  // namespace
}  // namespace pdf
