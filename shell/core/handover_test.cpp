/*
 * Round-trip and malformed-input tests for the handover message, plus checks of the invoke key's
 * Z85 encoding, its freshness, its alphabet and its comparison.
 */
#include "shell/core/handover.h"

#include <gtest/gtest.h>

#include "shell/core/invoke_key.h"

namespace shell {
namespace {

// The working folder and arguments hold '|', '?', '&', an empty argument and an embedded NUL;
// length prefixes must carry all of them through unchanged.
TEST(Handover, ArgumentsSurviveWhateverTheyHold) {
  Handover h{"/home/e|st", {"/usr/bin/varnolt", "varnolt://welcome?t=a|b&account=4|2", "", std::string("x\0y", 3)}};
  auto back = decode_handover(encode_handover(h));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->working_dir, h.working_dir);
  EXPECT_EQ(back->args, h.args);
}

// In the layout, bytes 0 to 3 are the code, 4 to 7 the count and 8 onward the first item's length.
// Flipping byte 0 breaks the code. Setting byte 7, the count's high byte, asks for far too many
// items. Setting byte 8 makes the first length longer than the bytes left. The 8-byte prefix of a
// message with only the working folder has a count of one but no item.
TEST(Handover, MalformedMessagesAreRefused) {
  std::string good = encode_handover({"/w", {"/bin/varnolt", "varnolt://welcome"}});
  std::string wrong_code = good;
  wrong_code[0] ^= 1;
  std::string huge_count = good;
  huge_count[7] = char(0x7f);
  std::string long_item = good;
  long_item[8] = char(0xff);
  const std::string cases[] = {
      "",         good.substr(0, 7), good.substr(0, good.size() - 1),          good + "x", wrong_code,
      huge_count, long_item,         encode_handover({"/w", {}}).substr(0, 8),  // a count of one, but no item
  };
  // Each case's size is printed so a failure shows which case was accepted.
  for (const auto& c : cases) EXPECT_FALSE(decode_handover(c)) << c.size();
  // A message with only the working folder is well-formed (no arguments).
  EXPECT_TRUE(decode_handover(encode_handover({"/w", {}})));
}

// The Z85 check uses a fixed eight-byte vector. The key checks need 20 characters with none of the
// quote, backslash, space, newline or backtick characters, and a prefix of a key must not count as
// equal to it.
TEST(InvokeKey, Z85AndFreshKeys) {
  const uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  std::string a = new_invoke_key(), b = new_invoke_key();
  EXPECT_EQ(a.size(), 20u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_of("\"'\\ \n`"), std::string::npos);
  EXPECT_TRUE(same_key(a, a));
  EXPECT_FALSE(same_key(a, b));
  EXPECT_FALSE(same_key(a, a.substr(0, 19)));
}

}  // namespace
}  // namespace shell
