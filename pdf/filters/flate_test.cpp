/*
 * Checks the deflate encoder and the FlateDecode filter against each other and against fixed
 * inputs: round trips at every compression level, streams made by zlib, and blocks built bit by
 * bit with BitWriter. Generated inputs come from seeded generators, so each run sees the same
 * bytes. Decoding always goes through applyFilters with an output bound. The later tests check
 * that the bound is exact, that a stream expanding far past it throws Error of kind TooLarge, and
 * that damaged input returns what decoded before the damage instead of throwing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "pdf/filters/filters.h"
#include "pdf/object/error.h"

namespace pdf {
namespace {

// Default output bound, 64 MiB, far above the largest input here (1 MiB), so only the bound tests
// reach a limit.
constexpr size_t kMax = size_t(64) << 20;

// Compares without printing megabytes of data on failure.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // On a mismatch, `at` ends at the first index whose bytes differ, or at the shorter length when
  // one string is a prefix of the other.
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size()
                                       << ", first difference at " << at;
}

// One FlateDecode filter with empty parameters, so no predictor runs and the result is the plain
// inflated bytes.
std::string inflateChain(std::string_view data, size_t maxBytes = kMax) {
  return applyFilters(data, {{"FlateDecode", {}}}, maxBytes);
}

// Writes deflate's bit order: fields least significant bit first, Huffman
// codes most significant bit first.
class BitWriter {
 public:
  // Writes the low n bits of value, bit 0 first, as deflate stores header fields and extra bits;
  // put(1, 1) then put(2, 2) gives the header of a final dynamic block.
  void put(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bit((value >> i) & 1);
  }
  // Writes the len low bits of code from the top down, the order in which deflate stores Huffman
  // codes.
  void code(uint32_t code, int len) {
    for (int i = len - 1; i >= 0; --i) bit((code >> i) & 1);
  }
  // Fixed-code symbols.
  void literal(uint8_t c) { c < 144 ? code(0x30 + c, 8) : code(0x190 + c - 144, 9); }
  // The fixed code for symbols 256 to 279 is seven bits with value sym - 256, and for 280 to 287
  // eight bits from 0xC0; symbol 260 thus writes 0000100.
  void lengthSymbol(int sym) { sym < 280 ? code(sym - 256, 7) : code(0xC0 + sym - 280, 8); }
  void endOfBlock() { lengthSymbol(256); }
  // A partly filled last byte is emitted with its unused high bits zero, as cur_ only ever has
  // bits ORed in below n_.
  std::string bytes() const { return out_ + (n_ ? std::string(1, char(cur_)) : ""); }
  void appendBytes(std::string_view s) {  // at a byte boundary
    out_ += s;
  }
  // Pads with zero bits to the next byte boundary, where a stored block's length fields must
  // start.
  void align() {
    while (n_) bit(0);
  }

 private:
  // Bits fill cur_ from bit 0 upward; the eighth bit flushes the byte to out_ and starts a new
  // one.
  void bit(uint32_t b) {
    cur_ |= uint8_t(b << n_);
    if (++n_ == 8) {
      out_.push_back(char(cur_));
      cur_ = 0;
      n_ = 0;
    }
  }
  std::string out_;
  // The byte being filled, holding n_ bits so far.
  uint8_t cur_ = 0;
  int n_ = 0;
};

// The 40 object lines that the zlib-made streams in ReadsStreamsMadeByZlib must decode to.
std::string pageObjects() {
  std::string t;
  for (int i = 1; i <= 40; ++i)
    t += std::to_string(i) + " 0 obj << /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >> endobj\n";
  return t;
}

// With alphabet 256 the bytes are incompressible; a small alphabet such as 4 gives random data
// that still compresses to about two bits per byte.
std::string randomBytes(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() % alphabet);
  return s;
}

// Text with matches near and far, like content streams.
std::string contentLike(size_t n) {
  std::mt19937 rng(7);
  std::string s;
  while (s.size() < n) {
    s += std::to_string(rng() % 1000) + " " + std::to_string(rng() % 800) + (rng() % 3 ? " l\n" : " m\n");
    // Past 40000 bytes, about one step in 50 appends 300 bytes copied from 32000 bytes back, a
    // match near the far edge of deflate's 32 KiB window.
    if (rng() % 50 == 0 && s.size() > 40000) s += s.substr(s.size() - 32000, 300);
  }
  // Trims the last line so the length is exactly n.
  s.resize(n);
  return s;
}

// Every byte value, repeated: small enough for the fixed code, whose 9-bit
// codes (bytes 144 to 255) an encoder easily gets wrong.
std::string everyByteThrice() {
  std::string s;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 256; ++c) s += char(c);
  return s;
}

TEST(Deflate, RoundTripsThroughInflateAtEveryLevel) {
  const std::string inputs[] = {"",
                                "a",
                                std::string(1000, '\0'),
                                randomBytes(200000, 1),
                                randomBytes(100000, 2, 4),
                                contentLike(1 << 20),
                                everyByteThrice()};
  for (int level = 0; level <= 9; ++level) {
    for (const std::string& in : inputs) {
      std::string z = deflate(in, level);
      EXPECT_TRUE(sameBytes(inflateChain(z), in)) << "level " << level << ", " << in.size() << " bytes";
      // The zlib header check: the first two bytes read as a big-endian number are a multiple of
      // 31, the same test hasZlibHeader makes; it must hold even for empty input.
      EXPECT_EQ((uint8_t(z[0]) << 8 | uint8_t(z[1])) % 31, 0);
    }
  }
}

TEST(Deflate, CompressesAndEndsWithTheAdlerSum) {
  std::string in = contentLike(1 << 20);
  std::string z = deflate(in);
  // Content-like text must shrink to under half its size.
  EXPECT_LT(z.size(), in.size() / 2);
  EXPECT_LT(deflate(std::string(1 << 20, 'x')).size(), size_t(1100));  // near deflate's best ratio, 1032:1
  // Adler-32 of "Wikipedia" is 0x11E60398.
  std::string w = deflate("Wikipedia");
  // The zlib trailer holds the Adler-32 sum big-endian in the last four bytes.
  EXPECT_EQ(w.substr(w.size() - 4), std::string("\x11\xE6\x03\x98", 4));
}

TEST(Inflate, ReadsStreamsMadeByZlib) {
  // Fixed codes.
  EXPECT_EQ(inflateChain(std::string("\x78\xda\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x27\xb9\x00\x70\xbe\x08\xbb", 17)),
            "hello hello hello hello\n");
  // Dynamic codes, with and without the zlib wrapper.
  const char zlibbed[] =
      "\x78\xda\xad\xd6\x31\x0a\xc2\x40\x10\x46\xe1\xde\x53\xcc\x0d\x76\xe7\x9f\x98\x18\x08\x29\xec\x05"
      "\x11\x3b\xb1\x88\x64\x11\x2d\x92\x20\x16\x7a\x7b\x83\x67\x78\xcd\x16\x33\xcc\xab\xbe\x62\xdd\xb2"
      "\xcd\xb7\xa7\x75\x9d\xa5\xf3\x77\x29\x96\x8e\xc3\xfd\xff\xbe\xca\xf4\xb6\x58\xd7\x27\x4b\x87\x32"
      "\x3e\x86\xfd\xfc\xb1\x4b\x5e\x07\xb5\xcb\x9a\x56\x57\xeb\x7b\x2b\xd3\xb8\x9e\x6f\xc4\x64\x82\xc9"
      "\x54\x4c\x66\xcb\x64\x6a\x26\xd3\x30\x99\x1d\x93\x69\x99\x8c\x67\xa8\xe3\x50\x07\x82\xec\x90\x64"
      "\x87\x28\x3b\x64\xd9\x21\xcc\x0e\x69\x76\x88\xb3\x43\x9e\x05\x79\x16\xe4\x59\x90\x67\x41\x9e\x05"
      "\x79\x16\xe4\x59\x90\x67\x41\x9e\x05\x79\x16\xe4\x39\x20\xcf\x01\x79\x0e\xea\xa3\x01\x79\x0e\xc8"
      "\x73\x40\x9e\x03\xf2\x1c\x90\xe7\x80\x3c\x07\xe4\xb9\x82\x3c\xff\x00\xd6\x1a\x0e\x1a";
  // The same bytes as zlibbed without its first two bytes (the zlib header) and last four (the
  // check sum), so the bare deflate path is exercised.
  const char raw[] =
      "\xad\xd6\x31\x0a\xc2\x40\x10\x46\xe1\xde\x53\xcc\x0d\x76\xe7\x9f\x98\x18\x08\x29\xec\x05\x11\x3b"
      "\xb1\x88\x64\x11\x2d\x92\x20\x16\x7a\x7b\x83\x67\x78\xcd\x16\x33\xcc\xab\xbe\x62\xdd\xb2\xcd\xb7"
      "\xa7\x75\x9d\xa5\xf3\x77\x29\x96\x8e\xc3\xfd\xff\xbe\xca\xf4\xb6\x58\xd7\x27\x4b\x87\x32\x3e\x86"
      "\xfd\xfc\xb1\x4b\x5e\x07\xb5\xcb\x9a\x56\x57\xeb\x7b\x2b\xd3\xb8\x9e\x6f\xc4\x64\x82\xc9\x54\x4c"
      "\x66\xcb\x64\x6a\x26\xd3\x30\x99\x1d\x93\x69\x99\x8c\x67\xa8\xe3\x50\x07\x82\xec\x90\x64\x87\x28"
      "\x3b\x64\xd9\x21\xcc\x0e\x69\x76\x88\xb3\x43\x9e\x05\x79\x16\xe4\x59\x90\x67\x41\x9e\x05\x79\x16"
      "\xe4\x59\x90\x67\x41\x9e\x05\x79\x16\xe4\x39\x20\xcf\x01\x79\x0e\xea\xa3\x01\x79\x0e\xc8\x73\x40"
      "\x9e\x03\xf2\x1c\x90\xe7\x80\x3c\x07\xe4\xb9\x82\x3c\xff\x00";
  // sizeof - 1 drops the literal's terminating NUL; the explicit length keeps the zero bytes
  // inside the data.
  EXPECT_EQ(inflateChain(std::string(zlibbed, sizeof zlibbed - 1)), pageObjects());
  EXPECT_EQ(inflateChain(std::string(raw, sizeof raw - 1)), pageObjects());
}

TEST(Inflate, ReadsHandMadeBlocksOfEachKind) {
  BitWriter w;
  // Stored, not final.
  w.put(0, 1);
  w.put(0, 2);
  w.align();
  // Length 5 and its ones' complement, each little-endian, then the five stored bytes.
  w.appendBytes(std::string("\x05\x00\xFA\xFFhello", 9));
  // Fixed codes: "abc", then length 6 at distance 3, then length 258 at distance 1.
  w.put(1, 1);
  // BTYPE 1, fixed codes, in the final block.
  w.put(1, 2);
  for (char c : std::string("abc")) w.literal(uint8_t(c));
  // Symbol 260 is length 6 with no extra bits; distance code 2 is distance 3, so the copy overlaps
  // itself and repeats "abc" twice.
  w.lengthSymbol(260);
  w.code(2, 5);
  // Symbol 285 is length 258; distance code 0 is distance 1, repeating the last 'c'.
  w.lengthSymbol(285);
  w.code(0, 5);
  w.endOfBlock();
  EXPECT_EQ(inflateChain(w.bytes()), "helloabcabcabc" + std::string(258, 'c'));
}

// One dynamic block: a zero byte, then `copies` times length 258 at
// distance 1, each of those two bits only.
std::string zeroBomb(size_t copies) {
  BitWriter w;
  // BFINAL 1, then BTYPE 2 for dynamic codes.
  w.put(1, 1);
  w.put(2, 2);
  // HLIT 29 gives 286 literal/length lengths and HDIST 0 one distance length.
  w.put(286 - 257, 5);
  w.put(0, 5);  // one distance code
  // HCLEN 14 means 18 code-length lengths follow, enough to reach symbol 1, the last one needed in
  // the order below.
  w.put(18 - 4, 4);
  // Code-length code: 18 -> "0", 1 -> "10", 2 -> "11", given in the
  // format's order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1.
  const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
  // Three bits each: 1 for symbol 18, 2 for symbols 1 and 2, 0 for the rest.
  for (int s : order) w.put(s == 18 ? 1 : (s == 1 || s == 2) ? 2 : 0, 3);
  // Code-length symbol 18, coded "0", repeats a zero length 11 to 138 times, with n - 11 in seven
  // extra bits.
  auto zeros = [&](int n) {
    w.code(0, 1);
    w.put(n - 11, 7);
  };
  // Literal/length lengths: 0 -> 2, 1..255 -> 0, 256 -> 2, 257..284 -> 0, 285 -> 1; distance 0 -> 1.
  w.code(3, 2);
  zeros(138);
  // 138 + 117 zeros cover symbols 1 to 255.
  zeros(117);
  w.code(3, 2);
  // 28 zeros cover 257 to 284; the two "10" codes that follow give length 1 to symbol 285 and to
  // distance code 0, 287 lengths in all. The one-code distance set is incomplete, which buildTable
  // accepts.
  zeros(28);
  w.code(2, 2);
  w.code(2, 2);
  // Codes: 285 -> "0", 0 -> "10", 256 -> "11"; distance 0 -> "0".
  w.code(2, 2);
  // Each copy is "0" for symbol 285 (length 258, no extra bits) and "0" for distance code 0
  // (distance 1).
  for (size_t i = 0; i < copies; ++i) w.put(0, 2);
  // "11" ends the block.
  w.code(3, 2);
  return w.bytes();
}

TEST(Inflate, RefusesADeflateBombOnceTheBoundIsPassed) {
  // 1000 copies decode to the literal zero plus 258 × 1000 zeros.
  EXPECT_TRUE(sameBytes(inflateChain(zeroBomb(1000)), std::string(1 + 258 * 1000, '\0')));
  // (2 << 30) / 258 is 8,323,580 copies at two bits each, about 2.08 MB of input.
  std::string bomb = zeroBomb((size_t(2) << 30) / 258);  // 2 GB of zeros in about 2 MB
  ASSERT_LT(bomb.size(), size_t(3) << 20);
  try {
    // A 16 MiB bound must stop the decoder long before the 2 GiB the stream describes.
    inflateChain(bomb, size_t(16) << 20);
    FAIL() << "no error";
  } catch (const Error& e) { EXPECT_EQ(e.kind(), ErrorKind::TooLarge); }
}

TEST(Inflate, AllowsOutputOfExactlyTheBound) {
  std::string in = contentLike(100000);
  std::string z = deflate(in);
  EXPECT_TRUE(sameBytes(inflateChain(z, in.size()), in));
  // One byte under the output's size must throw; the stored stream at level 0 is checked too,
  // since stored blocks reach the output by a different path than coded ones.
  EXPECT_THROW(inflateChain(z, in.size() - 1), Error);
  std::string stored = deflate(in, 0);
  EXPECT_TRUE(sameBytes(inflateChain(stored, in.size()), in));
  EXPECT_THROW(inflateChain(stored, in.size() - 1), Error);
}

TEST(Inflate, KeepsWhatDecodedBeforeDamage) {
  std::string in = contentLike(200000);
  for (int level : {0, 6}) {
    std::string z = deflate(in, level);
    // Half the compressed bytes: whatever decodes must be a prefix of the input and over a quarter
    // of it.
    std::string cut = inflateChain(z.substr(0, z.size() / 2));
    EXPECT_GT(cut.size(), in.size() / 4) << "level " << level;
    EXPECT_TRUE(sameBytes(cut, in.substr(0, cut.size()))) << "level " << level;
  }
  // A wrong check sum is no damage.
  std::string z = deflate(in);
  // Damages the last byte of the Adler-32 trailer, which inflate does not check.
  z.back() ^= 0x55;
  EXPECT_TRUE(sameBytes(inflateChain(z), in));
  // A distance reaching before the start keeps the literal before it.
  BitWriter w;
  w.put(1, 1);
  w.put(1, 2);
  w.literal('a');
  w.lengthSymbol(257);
  // Distance code 4 has one extra bit, read as 0 from the end-of-block code that follows, so
  // distance 5 reaches before the single byte written and decoding stops with "a".
  w.code(4, 5);  // distance 5
  w.endOfBlock();
  EXPECT_EQ(inflateChain(w.bytes()), "a");
  // Reserved block type, and an invalid stored length.
  EXPECT_EQ(inflateChain(std::string("\x07\x00", 2)), "");
  // A final stored block whose length 5 does not match its complement field is refused before any
  // byte is copied.
  EXPECT_EQ(inflateChain(std::string("\x01\x05\x00\x00\x00hello", 10)), "");
  // Empty input overruns on the first header bits and decodes to nothing.
  EXPECT_EQ(inflateChain(""), "");
}

}  // namespace
}  // namespace pdf
