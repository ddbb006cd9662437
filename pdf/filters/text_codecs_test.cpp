#include <gtest/gtest.h>

#include <string>

#include "pdf/filters/filters.h"
#include "pdf/object/error.h"

namespace pdf {
namespace {

std::string repeated(std::string_view s, int n) {
  std::string r;
  while (n--) r += s;
  return r;
}

struct CodecCase {
  const char* filter;
  std::string in, out;
};

TEST(TextCodecs, DecodeTheirEdgeCases) {
  const CodecCase cases[] = {
      // ASCII85: groups, 'z', white space, end marker, final partial groups.
      {"ASCII85Decode", "87cURD]i,\"Ebo80~>", "Hello World!"},
      {"A85", "9jqo^", "Man "},
      {"A85", "<~9jqo^~>", "Man "},
      {"A85", "9j q\r\no^\t", "Man "},
      {"A85", "9jqo^Bla~>", "Man is"},
      {"A85", "9jqo^Blb", "Man is"},  // cut off, no end marker
      {"A85", "9jqo^F*2M7~>", "Man sure"},
      {"A85", "9jqo^9~>", "Man "},  // a single last digit carries no byte
      {"A85", "z9jqo^z~>", std::string(4, '\0') + "Man " + std::string(4, '\0')},
      {"A85", "9jzqo^", "M"},  // 'z' inside a group is damage
      {"A85", "s8W-!", "\xFF\xFF\xFF\xFF"},
      {"A85", "9jqo^s8W-\"", "Man "},  // a group past 2^32 - 1 is damage
      {"A85", "9jqo^~>9jqo^", "Man "},
      {"A85", "", ""},
      // ASCIIHex: white space, case, odd digit count, end marker.
      {"ASCIIHexDecode", "48656C6C6F>", "Hello"},
      {"AHx", "48 65\n6c6C\t6f", "Hello"},
      {"AHx", "414", "A@"},
      {"AHx", "41>42", "A"},
      {"AHx", "41x42", "A"},
      {"AHx", ">", ""},
      // RunLength: literal runs, repeats, end of data, cut-off runs.
      {"RunLengthDecode",
       "\x02"
       "abc"
       "\xFE"
       "z"
       "\x80"
       "xyz",
       "abczzz"},
      {"RL",
       "\x81"
       "q",
       std::string(128, 'q')},
      {"RL",
       "\x05"
       "ab",
       "ab"},
      {"RL",
       std::string("\x00"
                   "a"
                   "\xFE",
                   3),
       "a"},
  };
  for (const CodecCase& c : cases) {
    EXPECT_EQ(applyFilters(c.in, {{c.filter, {}}}, 1 << 20), c.out) << c.filter << " " << c.in;
  }
}

TEST(TextCodecs, StopAtTheBound) {
  struct Bounded {
    const char* filter;
    std::string in;
    size_t decodedSize;
  };
  const Bounded cases[] = {
      {"A85", std::string(100, 'z'), 400},
      {"AHx", std::string(400, 'A'), 200},
      {"RL", repeated("\x81q", 20), 20 * 128},
  };
  for (const Bounded& c : cases) {
    EXPECT_EQ(applyFilters(c.in, {{c.filter, {}}}, c.decodedSize).size(), c.decodedSize) << c.filter;
    EXPECT_THROW(applyFilters(c.in, {{c.filter, {}}}, 199), Error) << c.filter;
  }
}

}  // namespace
}  // namespace pdf
