/*
 * Tests sfntToWoff on a real font file and on a hand-made one-table font. sfntTables reads an sfnt
 * directory into a tag-to-bytes map, so the original tables can be compared with those
 * pdf::decodeWoff rebuilds from the output. sfntTables does no bounds checks and assumes
 * well-formed input.
 */
#include "tools/assets/woff.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "pdf/write/sfnt_font.h"

namespace varnolt::assets {
namespace {

uint32_t u32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}

// Each table of an sfnt by tag.
std::map<std::string, std::string> sfntTables(const std::string& sfnt) {
  std::map<std::string, std::string> tables;
  int n = uint8_t(sfnt[4]) << 8 | uint8_t(sfnt[5]);
  for (int i = 0; i < n; ++i) {
    size_t rec = 12 + 16 * size_t(i);
    tables[sfnt.substr(rec, 4)] = sfnt.substr(u32(sfnt, rec + 8), u32(sfnt, rec + 12));
  }
  return tables;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SfntToWoff, KeepsEveryTableOfARealFontAndItsMetrics) {
  const std::string ttf = readFile(VARNOLT_SOURCE_DIR "/web/node_modules/geist/dist/fonts/geist-sans/Geist-Medium.ttf");
  // A short read means the font package is not installed, and the message says how to get it.
  ASSERT_GT(ttf.size(), 10000u) << "run npm ci in web/";
  const std::string woff = sfntToWoff(ttf);

  EXPECT_EQ(woff.substr(0, 4), "wOFF");
  EXPECT_EQ(woff.substr(4, 4), ttf.substr(0, 4));
  EXPECT_EQ(u32(woff, 8), woff.size());
  // Staying under three quarters of the input size shows that deflate was applied to the tables.
  EXPECT_LT(woff.size(), ttf.size() * 3 / 4) << "the tables should be compressed";
  const auto original = sfntTables(ttf);
  size_t sfntSize = 12 + 16 * original.size();
  for (const auto& [tag, data] : original) sfntSize += (data.size() + 3) & ~size_t(3);
  // The header's total sfnt size must equal 12 plus 16 per table, plus each table rounded up to 4
  // bytes.
  EXPECT_EQ(u32(woff, 16), sfntSize);

  // The project's own WOFF reader gets the same tables back (head differs
  // only in the checksum adjustment, which the reader recomputes).
  auto decoded = sfntTables(pdf::decodeWoff(woff));
  ASSERT_EQ(decoded.size(), original.size());
  for (const auto& [tag, data] : original) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(decoded.count(tag));
    if (tag == "head") {
      EXPECT_EQ(decoded[tag].substr(0, 8), data.substr(0, 8));
      EXPECT_EQ(decoded[tag].substr(12), data.substr(12));
    } else {
      EXPECT_EQ(decoded[tag], data);
    }
  }
  auto fromWoff = pdf::SfntFont::load(woff), fromTtf = pdf::SfntFont::load(ttf);
  // Equal text widths and the weight class read from the WOFF show that the font loads alike from
  // either form.
  EXPECT_EQ(fromWoff->measure("Plan 42 — Ø", 12), fromTtf->measure("Plan 42 — Ø", 12));
  EXPECT_EQ(fromWoff->weightClass(), 500);
}

TEST(SfntToWoff, StoresATableThatDoesNotShrinkAndRefusesWhatIsNoFont) {
  // One 4-byte table: zlib cannot make it smaller, so it is stored as it is.
  std::string sfnt(
      "\x00\x01\x00\x00\x00\x01\x00\x10\x00\x00\x00\x00"
      "abcd\x11\x22\x33\x44\x00\x00\x00\x1c\x00\x00\x00\x04"
      "WXYZ",
      32);
  const std::string woff = sfntToWoff(sfnt);
  // The size is the 44-byte header, one 20-byte entry and the 4 data bytes, which need no padding.
  ASSERT_EQ(woff.size(), 44u + 20 + 4);
  EXPECT_EQ(woff.substr(44, 4), "abcd");
  // The first table starts right after the header and directory: 44 + 20 = 64.
  EXPECT_EQ(u32(woff, 48), 64u);          // offset
  EXPECT_EQ(u32(woff, 52), 4u);           // stored length
  EXPECT_EQ(u32(woff, 56), 4u);           // original length
  EXPECT_EQ(u32(woff, 60), 0x11223344u);  // checksum kept
  EXPECT_EQ(woff.substr(64), "WXYZ");
  EXPECT_EQ(sfntTables(pdf::decodeWoff(woff)).at("abcd"), "WXYZ");

  // Three bytes are shorter than the 12-byte header, and the 20-byte prefix cuts the 28 bytes of
  // header and directory. The 30-byte prefix cuts the table data, which is the last 4 bytes.
  for (std::string bad : {std::string("wOF"), sfnt.substr(0, 20), sfnt.substr(0, 30)}) {
    SCOPED_TRACE(bad.size());
    EXPECT_THROW(sfntToWoff(bad), std::runtime_error);
  }
}

}  // namespace
}  // namespace varnolt::assets
