/*
 * Builds minimal TrueType and CFF programs byte by byte and checks what the program parsers read
 * from them. The same programs are then embedded in font dictionaries, so Font::load's decoded
 * text shows that cmaps, post names and built-in encodings are used. Truncated inputs must either
 * parse partially or be rejected.
 */
#include "pdf/fonts/font_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pdf/fonts/font.h"
#include "pdf/fonts/test_document.h"

namespace pdf {
namespace {

using testing::name;
using testing::stream;
using testing::TestDocument;

void put16(std::string& s, uint32_t v) {
  s += char(v >> 8);
  s += char(v & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v >> 16);
  put16(s, v & 0xFFFF);
}

// A cmap format 4 subtable mapping each [start, end] to glyphs from `gid`.
std::string format4(const std::vector<std::array<uint32_t, 3>>& segments) {
  auto segs = segments;
  segs.push_back({0xFFFF, 0xFFFF, 1});
  std::string s;
  put16(s, 4);
  // Length covers the 14-byte header, the 2-byte pad and 8 bytes per segment; the search fields
  // stay 0 because the parser ignores them.
  put16(s, uint32_t(16 + 8 * segs.size()));
  put16(s, 0);
  put16(s, uint32_t(2 * segs.size()));
  put16(s, 0), put16(s, 0), put16(s, 0);
  for (auto& seg : segs) put16(s, seg[1]);
  put16(s, 0);
  for (auto& seg : segs) put16(s, seg[0]);
  // Deltas are taken mod 65536: for {0xF041, 0xF043, 1} the delta is 0x0FC0, and 0xF042 + 0x0FC0
  // wraps to glyph 2.
  for (auto& seg : segs) put16(s, (seg[2] - seg[0]) & 0xFFFF);
  // Zero range offsets make every segment map through its delta.
  for (size_t i = 0; i < segs.size(); ++i) put16(s, 0);
  return s;
}

// Writes a version, a table count, three zero search fields, one record per table with checksum 0
// and the body's offset past the directory, and then the bodies in order.
std::string sfnt(const std::vector<std::pair<std::string, std::string>>& tables) {
  std::string s;
  put32(s, 0x00010000);
  put16(s, uint32_t(tables.size()));
  put16(s, 0), put16(s, 0), put16(s, 0);
  size_t offset = 12 + 16 * tables.size();
  std::string data;
  for (auto& [tag, body] : tables) {
    s += tag;
    put32(s, 0);
    put32(s, uint32_t(offset + data.size()));
    put32(s, uint32_t(body.size()));
    data += body;
  }
  return s + data;
}

// A symbolic TrueType font: (3,0) F041-F043 -> glyphs 1-3, (3,1) 'A' -> glyph 1,
// 'post' naming glyph 2 "uni2192" and glyph 3 "g3".
std::string symbolicTrueType() {
  std::string sym = format4({{0xF041, 0xF043, 1}}), uni = format4({{0x41, 0x41, 1}});
  std::string cmap;
  put16(cmap, 0), put16(cmap, 2);
  // 4 + 16 skips the cmap header and both 8-byte records, so the (3,0) table comes first and the
  // (3,1) table follows it.
  put16(cmap, 3), put16(cmap, 0), put32(cmap, 4 + 16);
  put16(cmap, 3), put16(cmap, 1), put32(cmap, uint32_t(4 + 16 + sym.size()));
  cmap += sym + uni;
  std::string post;
  put32(post, 0x00020000);
  // 28 zero bytes fill out the 32-byte post header, which puts the glyph count at 32.
  post += std::string(28, '\0');
  put16(post, 4);
  // Indices 0 and 36 are standard Mac names; 258 and 259 pick the two Pascal strings below.
  put16(post, 0), put16(post, 36 /* 'A' */), put16(post, 258), put16(post, 259);
  post += "\x07uni2192\x02g3";
  return sfnt({{"cmap", cmap}, {"post", post}});
}

TEST(FontProgram, TrueTypeTables) {
  auto tt = parseTrueType(symbolicTrueType());
  ASSERT_TRUE(tt.has_value());
  EXPECT_EQ(tt->symbol.at(0xF042), 2);
  EXPECT_EQ(tt->unicode.at(0x41), 1);
  ASSERT_EQ(tt->postNames.size(), 4u);
  EXPECT_EQ(tt->postNames[1], "A");
  EXPECT_EQ(tt->postNames[2], "uni2192");
  EXPECT_EQ(tt->unicodeOfGlyph()[1], 0x41u);
  EXPECT_FALSE(parseTrueType("not a font").has_value());
  // 40 bytes keep the header and the first table record, but that record's cmap offset points past
  // the cut, so parsing succeeds with no maps.
  std::string truncated = symbolicTrueType().substr(0, 40);
  ASSERT_TRUE(parseTrueType(truncated).has_value());
  EXPECT_TRUE(parseTrueType(truncated)->unicode.empty());
}

TEST(FontProgram, SymbolicTrueTypeTextFromItsMaps) {
  TestDocument doc;
  Ref file = doc.add(stream(symbolicTrueType()));
  // Flags 4 marks the font symbolic. Codes A to D are 0x41 to 0x44, with widths from FirstChar 65.
  Dict font{{"Subtype", name("TrueType")},
            {"BaseFont", name("ABCDEF+Wingdings")},
            {"FirstChar", Object(65)},
            {"Widths", Object(Array{Object(500), Object(500), Object(500), Object(0)})},
            {"FontDescriptor", Object(Dict{{"Flags", Object(4)}, {"FontFile2", Object(file)}})}};
  auto f = Font::load(doc, Object(font));
  std::vector<Glyph> glyphs;
  // B reaches glyph 2, named uni2192, and C reaches glyph 3, named g3; D has no entry in either
  // map.
  f->decode("ABCD", glyphs);
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(glyphs[0].unicode, "A");
  EXPECT_EQ(glyphs[1].unicode, "\xE2\x86\x92");
  EXPECT_EQ(glyphs[2].unicode, "") << "a glyph named g3 means nothing";
  EXPECT_EQ(glyphs[3].unicode, "");
}

TEST(FontProgram, CidTrueTypeWithoutToUnicode) {
  TestDocument doc;
  Ref file = doc.add(stream(symbolicTrueType()));
  // Two bytes per CID, indexed from CID 0, so CID 3 lies past the map.
  Ref cidToGid = doc.add(stream(std::string("\x00\x00\x00\x02\x00\x01", 6)));  // CID 1 -> glyph 2, CID 2 -> glyph 1
  Ref cidFont = doc.add(Object(Dict{{"Subtype", name("CIDFontType2")},
                                    {"CIDToGIDMap", Object(cidToGid)},
                                    {"FontDescriptor", Object(Dict{{"FontFile2", Object(file)}})}}));
  Dict font{{"Subtype", name("Type0")},
            {"Encoding", name("Identity-H")},
            {"DescendantFonts", Object(Array{Object(cidFont)})}};
  auto f = Font::load(doc, Object(font));
  std::vector<Glyph> glyphs;
  // Identity-H makes the codes CIDs 1, 2 and 3. With no ToUnicode, CID 1's glyph 2 gets its text
  // from its post name, and CID 2's glyph 1 is 'A'.
  f->decode(std::string("\x00\x01\x00\x02\x00\x03", 6), glyphs);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].unicode, "\xE2\x86\x92");
  EXPECT_EQ(glyphs[1].unicode, "A");
  EXPECT_EQ(glyphs[2].unicode, "");
}

TEST(FontProgram, Type1BuiltInEncoding) {
  const std::string program =
      "%!PS-AdobeFont-1.0: Test 001\n/FontName /Test def\n/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\ndup 65 /Aring put\ndup 66 /uni2192 put\n"
      "readonly def\ncurrentfile eexec\n\x8f\x12\x34 dup 67 /C put";
  auto encoding = type1Encoding(program);
  ASSERT_TRUE(encoding.has_value());
  EXPECT_EQ((*encoding)[65], "Aring");
  EXPECT_EQ((*encoding)[67], "") << "nothing after eexec is read";
  EXPECT_FALSE(type1Encoding("/Encoding StandardEncoding def currentfile eexec").has_value());
  // A program that ends inside a code: nothing past its last byte is read
  // (the buffer has no terminator, so a sanitizer build sees any overrun).
  const std::string_view cut = "/Encoding 256 array dup 65";
  // A buffer of exactly the text's size, so the digit loop has to stop at the view's end.
  auto exact = std::make_unique<char[]>(cut.size());
  std::copy(cut.begin(), cut.end(), exact.get());
  // "dup 65" with no name after it yields no entry, hence nullopt.
  EXPECT_FALSE(type1Encoding(std::string_view(exact.get(), cut.size())).has_value());
  // The digits stop at 999 and the entry is skipped, leaving none.
  EXPECT_FALSE(type1Encoding("/Encoding 256 array dup 99999999999999999999 /A put readonly def").has_value());

  TestDocument doc;
  Ref file = doc.add(stream(program));
  Dict font{{"Subtype", name("Type1")},
            {"BaseFont", name("Test")},
            {"FontDescriptor", Object(Dict{{"Flags", Object(4)}, {"FontFile", Object(file)}})}};
  auto f = Font::load(doc, Object(font));
  std::vector<Glyph> glyphs;
  f->decode("ABC", glyphs);
  // Aring gives U+00C5 and uni2192 gives U+2192; C has no entry in the cleartext encoding.
  EXPECT_EQ(glyphs[0].unicode + "|" + glyphs[1].unicode + "|" + glyphs[2].unicode, "\xC3\x85|\xE2\x86\x92|");
}

// A CFF font with glyphs .notdef, A and uni2192, and codes 0x41, 0x42 for them.
std::string smallCff() {
  // Header: major version 1, minor 0, header size 4, offset size 1; the Name INDEX that follows
  // holds one item, "F".
  std::string cff = "\x01\x00\x04\x01";
  cff += std::string("\x00\x01\x01\x01\x02", 5) + "F";  // Name INDEX
  // Three Top DICT entries of 6 bytes each: the 29 prefix, a 32-bit offset and the operator.
  const size_t topDictSize = 18;
  size_t topIndex = cff.size();
  // Positions are worked out before the bytes are laid down, so the Top DICT can hold absolute
  // offsets; the Top INDEX header is 5 bytes.
  size_t strings = topIndex + 5 + topDictSize;
  std::string stringIndex = std::string("\x00\x01\x01\x01\x08", 5) + "uni2192";
  size_t gsubrs = strings + stringIndex.size();
  size_t charStrings = gsubrs + 2;
  // Three one-byte charstrings, one for each glyph.
  std::string charStringIndex = std::string("\x00\x03\x01\x01\x02\x03\x04", 7) + "\x0e\x0e\x0e";
  size_t charset = charStrings + charStringIndex.size();
  // Format 0 charset: glyph 1 has SID 34, a standard string, and glyph 2 has SID 391, the String
  // INDEX's first item.
  std::string charsetData = std::string("\x00\x00\x22\x01\x87", 5);  // SIDs 34 ("A"), 391
  size_t encoding = charset + charsetData.size();
  // Encoding format 0 with two codes: 0x41 for glyph 1 and 0x42 for glyph 2.
  std::string encodingData = std::string("\x00\x02\x41\x42", 4);
  std::string top;
  for (auto [value, op] : {std::pair{charset, 15}, std::pair{encoding, 16}, std::pair{charStrings, 17}}) {
    top += '\x1d';
    put32(top, uint32_t(value));
    top += char(op);
  }
  // A one-item Top INDEX whose second offset, 1 + 18, ends the DICT.
  cff += std::string("\x00\x01\x01\x01", 4) + char(1 + topDictSize) + top;
  // The two zero bytes are an empty Global Subr INDEX.
  cff += stringIndex + std::string("\x00\x00", 2) + charStringIndex + charsetData + encodingData;
  return cff;
}

TEST(FontProgram, CffCharsetAndEncoding) {
  auto cff = parseCff(smallCff());
  ASSERT_TRUE(cff.has_value());
  EXPECT_FALSE(cff->cidKeyed);
  EXPECT_EQ(cff->glyphNames, (std::vector<std::string>{".notdef", "A", "uni2192"}));
  EXPECT_EQ(cff->encoding[0x41], "A");
  EXPECT_EQ(cff->encoding[0x42], "uni2192");
  // The Top INDEX runs to byte 33, so cutting at 30 makes readIndex fail and the program is
  // rejected.
  EXPECT_FALSE(parseCff(smallCff().substr(0, 30)).has_value());

  TestDocument doc;
  // Subtype Type1C marks the FontFile3 stream as bare CFF.
  Ref file = doc.add(stream(smallCff(), Dict{{"Subtype", name("Type1C")}}));
  Dict font{{"Subtype", name("Type1")},
            {"BaseFont", name("ABCDEF+Custom")},
            {"FontDescriptor", Object(Dict{{"Flags", Object(4)}, {"FontFile3", Object(file)}})}};
  auto f = Font::load(doc, Object(font));
  std::vector<Glyph> glyphs;
  f->decode("AB", glyphs);
  EXPECT_EQ(glyphs[0].unicode + glyphs[1].unicode, "A\xE2\x86\x92");
}

}  // namespace
}  // namespace pdf
