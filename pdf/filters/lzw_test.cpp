#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pdf/filters/filters.h"
#include "pdf/object/error.h"

namespace pdf {
namespace {

std::string lzw(std::string_view data, std::optional<int> earlyChange = {}, size_t maxBytes = 1 << 24) {
  Dict parms;
  if (earlyChange) parms.set("EarlyChange", Object(*earlyChange));
  return applyFilters(data, {{"LZWDecode", parms}}, maxBytes);
}

// Packs codes of the given widths, most significant bit first.
class CodePacker {
 public:
  void put(uint32_t code, int width) {
    for (int i = width - 1; i >= 0; --i) {
      cur_ = uint8_t(cur_ << 1 | ((code >> i) & 1));
      if (++n_ == 8) {
        out_.push_back(char(cur_));
        n_ = 0;
      }
    }
  }
  std::string bytes() const { return n_ ? out_ + char(cur_ << (8 - n_)) : out_; }

 private:
  std::string out_;
  uint8_t cur_ = 0;
  int n_ = 0;
};

// An encoder that widens its codes as a decoder with the given EarlyChange
// will, and clears the table when it is full.
std::string lzwEncode(std::string_view in, bool earlyChange) {
  CodePacker out;
  std::map<std::pair<int, uint8_t>, int> table;
  int next = 258, width = 9, decoderNext = 258;
  bool first = true;
  auto emit = [&](int code) {
    out.put(uint32_t(code), width);
    if (code == 256) {
      table.clear();
      next = decoderNext = 258;
      width = 9;
      first = true;
      return;
    }
    // The decoder adds an entry for every code but the first after a clear.
    if (!first && decoderNext < 4096) ++decoderNext;
    first = false;
    if (decoderNext + (earlyChange ? 1 : 0) >= (1 << width) && width < 12) ++width;
  };
  emit(256);
  int w = -1;
  for (char ch : in) {
    uint8_t c = uint8_t(ch);
    if (w < 0) {
      w = c;
      continue;
    }
    auto it = table.find({w, c});
    if (it != table.end()) {
      w = it->second;
      continue;
    }
    emit(w);
    table[{w, c}] = next++;
    w = c;
    if (next == 4096) emit(256);
  }
  if (w >= 0) emit(w);
  emit(257);
  return out.bytes();
}

TEST(Lzw, DecodesTheReferenceExample) {
  const std::string sample("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9);
  EXPECT_EQ(lzw(sample), "-----A---B");
  EXPECT_EQ(lzw(sample, 1), "-----A---B");
  EXPECT_EQ(lzwEncode("-----A---B", true), sample);
  // Too short to reach the wider codes, so EarlyChange makes no difference.
  EXPECT_EQ(lzw(sample, 0), "-----A---B");
}

TEST(Lzw, WidensCodesAsEarlyChangeSays) {
  std::mt19937 rng(3);
  std::string in(60000, '\0');
  for (char& c : in) c = char('a' + rng() % 3);  // fills the table many times over
  for (int early : {0, 1}) {
    std::string coded = lzwEncode(in, early);
    EXPECT_EQ(lzw(coded, early), in) << "EarlyChange " << early;
    EXPECT_NE(lzw(coded, 1 - early), in) << "EarlyChange " << early;
  }
}

TEST(Lzw, KeepsWhatDecodedBeforeDamage) {
  CodePacker undefined;
  for (uint32_t code : {45u, 45u, 300u, 45u}) undefined.put(code, 9);
  EXPECT_EQ(lzw(undefined.bytes()), "--");
  // Data ending without the end code, and in the middle of a code.
  std::string coded = lzwEncode("-----A---B", true);
  EXPECT_EQ(lzw(coded.substr(0, 7)), "-----A---");
  EXPECT_EQ(lzw(""), "");
}

TEST(Lzw, StopsAtTheBound) {
  std::string zeros(200000, '\0');
  std::string coded = lzwEncode(zeros, true);
  EXPECT_EQ(lzw(coded, {}, zeros.size()), zeros);
  EXPECT_THROW(lzw(coded, {}, zeros.size() - 1), Error);
}

}  // namespace
}  // namespace pdf
