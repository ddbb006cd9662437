/*
 * Loads fonts from dictionaries built in a TestDocument and checks what decode gives per code.
 * Text comes from base encodings, Differences, ToUnicode, composite encodings and UCS-2/UTF-16
 * CMaps; widths come from Widths, W, standard metrics or a Type3 FontMatrix, and vertical advances
 * from W2 and DW2. The last tests require damaged dictionaries and failing streams to degrade to a
 * usable font, while TooLarge errors still reach the caller.
 */
#include "pdf/fonts/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/fonts/test_document.h"

namespace pdf {
namespace {

using testing::name;
using testing::stream;
using testing::TestDocument;

// Starts with an empty vector each time because decode appends.
std::vector<Glyph> decode(const Font& font, std::string_view bytes) {
  std::vector<Glyph> out;
  font.decode(bytes, out);
  return out;
}

// Joins the glyph texts, so codes that map to nothing vanish from the result.
std::string text(const Font& font, std::string_view bytes) {
  std::string out;
  for (const Glyph& g : decode(font, bytes)) out += g.unicode;
  return out;
}

Array numbers(std::initializer_list<double> values) {
  Array a;
  for (double v : values) a.push_back(Object(v));
  return a;
}

TEST(Font, BaseEncodings) {
  struct Case {
    const char* baseFont;
    const char* encoding;  // nullptr: none given
    uint8_t code;
    const char* expected;
  } cases[] = {
      {"Helvetica", "WinAnsiEncoding", 0x80, "\xE2\x82\xAC"},  // Euro
      {"Helvetica", "WinAnsiEncoding", 0x93, "\xE2\x80\x9C"},  // left double quote
      {"Helvetica", "WinAnsiEncoding", 0x27, "'"},
      {"Helvetica", "WinAnsiEncoding", 0x9D, "\xE2\x80\xA2"},  // unused code shows a bullet
      {"Helvetica", "WinAnsiEncoding", 0xE9, "\xC3\xA9"},
      {"Helvetica", "MacRomanEncoding", 0xA5, "\xE2\x80\xA2"},  // bullet
      {"Helvetica", "MacRomanEncoding", 0xDE, "\xEF\xAC\x81"},  // fi
      {"Helvetica", "MacRomanEncoding", 0x8E, "\xC3\xA9"},
      {"Helvetica", "StandardEncoding", 0x27, "\xE2\x80\x99"},  // quoteright
      {"Helvetica", "StandardEncoding", 0xAE, "\xEF\xAC\x81"},  // fi
      {"Helvetica", nullptr, 0x60, "\xE2\x80\x98"},             // none given: StandardEncoding
      {"Helvetica", "PDFDocEncoding", 0x84, "\xE2\x80\x94"},    // em dash
      {"Helvetica", "PDFDocEncoding", 0xA0, "\xE2\x82\xAC"},    // Euro
      {"Symbol", nullptr, 0x61, "\xCE\xB1"},                    // alpha
      {"Symbol", nullptr, 0xB0, "\xC2\xB0"},                    // degree
      {"ZapfDingbats", nullptr, 0x21, "\xE2\x9C\x81"},
      {"ZapfDingbats", nullptr, 0x48, "\xE2\x98\x85"},  // black star
      {"Helvetica", "WinAnsiEncoding", 0x01, ""},       // unused: dropped
  };
  // Each case loads from a fresh document, so no case depends on another.
  for (const auto& c : cases) {
    TestDocument doc;
    Dict font{{"Type", name("Font")}, {"Subtype", name("Type1")}, {"BaseFont", name(c.baseFont)}};
    if (c.encoding) font.set("Encoding", name(c.encoding));
    auto f = Font::load(doc, Object(font));
    EXPECT_EQ(text(*f, std::string(1, char(c.code))), c.expected)
        << c.baseFont << " " << (c.encoding ? c.encoding : "-") << " " << int(c.code);
  }
}

TEST(Font, DifferencesGlyphNames) {
  TestDocument doc;
  // 65 starts a run: A to F get uni0041, u1F600, a.sc, f_f_i, g12 and uni00410042, and 32 starts a
  // new run at space. G, H and a keep WinAnsiEncoding.
  Array diffs{Object(65),  name("uni0041"),     name("u1F600"), name("a.sc"), name("f_f_i"),
              name("g12"), name("uni00410042"), Object(32),     name("space")};
  Dict encoding{{"Type", name("Encoding")}, {"BaseEncoding", name("WinAnsiEncoding")}, {"Differences", Object(diffs)}};
  Ref enc = doc.add(Object(encoding));
  Dict font{{"Subtype", name("Type1")}, {"BaseFont", name("ABCDEF+Frutiger")}, {"Encoding", Object(enc)}};
  auto f = Font::load(doc, Object(font));
  auto glyphs = decode(*f, "ABCDEFGHa ");
  ASSERT_EQ(glyphs.size(), 10u);
  // u1F600 gives U+1F600, a.sc drops the suffix after the dot, f_f_i joins its parts into "ffi",
  // g12 gives nothing, and uni00410042 gives two characters.
  const char* expected[] = {"A", "\xF0\x9F\x98\x80", "a", "ffi", "", "AB", "G", "H", "a", " "};
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i].unicode, expected[i]) << i;
  // Only code 32 marks word spacing.
  EXPECT_TRUE(glyphs[9].wordSpace);
  EXPECT_FALSE(glyphs[0].wordSpace);
}

TEST(Font, ToUnicodeWinsOverTheEncoding) {
  TestDocument doc;
  Ref cmap = doc.add(
      stream("1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar <41> <0058> <01> <00660069> endbfchar"));
  Dict font{{"Subtype", name("TrueType")},
            {"BaseFont", name("Arial")},
            {"Encoding", name("WinAnsiEncoding")},
            {"ToUnicode", Object(cmap)}};
  auto f = Font::load(doc, Object(font));
  // B has no ToUnicode entry and falls back to WinAnsiEncoding.
  EXPECT_EQ(text(*f, "AB\x01"), "XBfi");
}

TEST(Font, SimpleWidths) {
  TestDocument doc;
  // No Widths: the standard metrics of the named or aliased font.
  auto helvetica = Font::load(doc, Object(Dict{{"Subtype", name("Type1")}, {"BaseFont", name("Helvetica")}}));
  auto glyphs = decode(*helvetica, "A ");
  // Standard widths are per 1000: Helvetica's A at 667 gives 0.667, and space at 278 gives 0.278.
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.667);
  EXPECT_DOUBLE_EQ(glyphs[1].width, 0.278);
  auto arialBold = Font::load(doc, Object(Dict{{"Subtype", name("TrueType")},
                                               {"BaseFont", name("Arial,Bold")},
                                               {"Encoding", name("WinAnsiEncoding")}}));
  // Arial,Bold takes bold metrics, where A is 722 rather than 667.
  EXPECT_DOUBLE_EQ(decode(*arialBold, "A")[0].width, 0.722);
  auto courier = Font::load(doc, Object(Dict{{"Subtype", name("Type1")}, {"BaseFont", name("CourierNew")}}));
  // CourierNew gets monospaced metrics, so W is 600.
  EXPECT_DOUBLE_EQ(decode(*courier, "iW")[1].width, 0.6);

  // Widths and FirstChar given; codes outside them take MissingWidth.
  Ref descriptor = doc.add(Object(Dict{{"Type", name("FontDescriptor")},
                                       {"MissingWidth", Object(250)},
                                       {"Ascent", Object(900)},
                                       {"Descent", Object(-300)}}));
  Dict font{{"Subtype", name("TrueType")},
            {"BaseFont", name("Helvetica")},
            {"FirstChar", Object(65)},
            {"Widths", Object(numbers({100, 200}))},
            {"FontDescriptor", Object(descriptor)}};
  auto f = Font::load(doc, Object(font));
  glyphs = decode(*f, "ABC");
  // Codes 65 and 66 take Widths 100 and 200 divided by 1000; 67 is past the array and takes
  // MissingWidth 250.
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.1);
  EXPECT_DOUBLE_EQ(glyphs[1].width, 0.2);
  EXPECT_DOUBLE_EQ(glyphs[2].width, 0.25);
  EXPECT_DOUBLE_EQ(f->ascent(), 0.9);
  EXPECT_DOUBLE_EQ(f->descent(), -0.3);
  EXPECT_DOUBLE_EQ(helvetica->ascent(), 0.729) << "standard metrics without a descriptor";
}

TEST(Font, Type3UsesItsFontMatrix) {
  TestDocument doc;
  Array diffs{Object(65), name("A"), name("g2")};
  Dict font{{"Subtype", name("Type3")},
            {"FontMatrix", Object(numbers({0.01, 0, 0, 0.02, 0, 0}))},
            {"FontBBox", Object(numbers({0, -20, 100, 80}))},
            {"FirstChar", Object(65)},
            {"Widths", Object(numbers({50, 75}))},
            {"Encoding", Object(Dict{{"Differences", Object(diffs)}})}};
  auto f = Font::load(doc, Object(font));
  EXPECT_TRUE(f->isType3());
  EXPECT_EQ(f->fontMatrix(), (std::array<double, 6>{0.01, 0, 0, 0.02, 0, 0}));
  auto glyphs = decode(*f, "AB");
  // Type3 widths go through the FontMatrix instead of 1/1000: 50 × 0.01 = 0.5 and 75 × 0.01 =
  // 0.75.
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.5);
  EXPECT_DOUBLE_EQ(glyphs[1].width, 0.75);
  EXPECT_EQ(glyphs[0].unicode, "A");
  EXPECT_EQ(glyphs[1].unicode, "") << "a meaningless glyph name is dropped";
  // Taken from the FontBBox through the matrix's vertical scale: 80 × 0.02 = 1.6 and -20 × 0.02 =
  // -0.4.
  EXPECT_DOUBLE_EQ(f->ascent(), 1.6);
  EXPECT_DOUBLE_EQ(f->descent(), -0.4);

  auto plain = Font::load(doc, Object(Dict{{"Subtype", name("Type1")}, {"BaseFont", name("Helvetica")}}));
  EXPECT_FALSE(plain->isType3());
  EXPECT_EQ(plain->fontMatrix(), (std::array<double, 6>{0.001, 0, 0, 0.001, 0, 0}));
}

// A Type0 font over a CIDFont with the given entries.
Object type0(TestDocument& doc, Object encoding, Dict cidFont, Object toUnicode = {}) {
  // Type is always set to Font, and Subtype defaults to CIDFontType2 when the caller gave none.
  cidFont.set("Type", name("Font"));
  if (!cidFont.has("Subtype")) cidFont.set("Subtype", name("CIDFontType2"));
  Ref descendant = doc.add(Object(std::move(cidFont)));
  Dict font{{"Subtype", name("Type0")},
            {"BaseFont", name("MSGothic")},
            {"Encoding", std::move(encoding)},
            {"DescendantFonts", Object(Array{Object(descendant)})}};
  // A null toUnicode leaves the entry out.
  if (!toUnicode.isNull()) font.set("ToUnicode", toUnicode);
  return Object(font);
}

TEST(Font, CidWidthArrayForms) {
  TestDocument doc;
  // W uses both forms: 1 [500 600] gives CIDs 1 and 2 their own widths, 10 20 300 gives CIDs 10 to
  // 20 one width, and 15 [900] overlaps that range.
  Array w{Object(1),  Object(numbers({500, 600})), Object(10), Object(20), Object(300),
          Object(15), Object(numbers({900}))};
  auto f = Font::load(doc, type0(doc, name("Identity-H"), Dict{{"DW", Object(700)}, {"W", Object(w)}}));
  EXPECT_FALSE(f->vertical());
  struct Case {
    uint16_t cid;
    double width;
  } cases[] = {{1, 0.5}, {2, 0.6}, {3, 0.7}, {10, 0.3}, {15, 0.3}, {20, 0.3}, {21, 0.7}, {0, 0.7}};
  for (const auto& c : cases) {
    // Identity-H reads each 2-byte big-endian code as its CID.
    std::string bytes{char(c.cid >> 8), char(c.cid & 0xFF)};
    auto glyphs = decode(*f, bytes);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].code, c.cid);
    EXPECT_DOUBLE_EQ(glyphs[0].width, c.width) << c.cid;
    EXPECT_EQ(glyphs[0].vAdvance, 0);
  }
  auto defaults = Font::load(doc, type0(doc, name("Identity-H"), Dict{}));
  EXPECT_DOUBLE_EQ(decode(*defaults, std::string("\x00\x05", 2))[0].width, 1.0) << "DW defaults to 1000";
}

TEST(Font, VerticalMetrics) {
  TestDocument doc;
  // W2 also uses both forms: 5 [-500 250 880] gives CID 5 a vertical advance of -500, and 8 9 -800
  // 500 900 gives CIDs 8 and 9 an advance of -800.
  Array w2{Object(5), Object(numbers({-500, 250, 880})), Object(8), Object(9), Object(-800), Object(500), Object(900)};
  auto f = Font::load(doc, type0(doc, name("Identity-V"), Dict{{"W2", Object(w2)}}));
  EXPECT_TRUE(f->vertical());
  // CIDs 5, 9 and 7; CID 7 is in neither entry.
  auto glyphs = decode(*f, std::string("\x00\x05\x00\x09\x00\x07", 6));
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_DOUBLE_EQ(glyphs[0].vAdvance, -0.5);
  EXPECT_DOUBLE_EQ(glyphs[1].vAdvance, -0.8);
  EXPECT_DOUBLE_EQ(glyphs[2].vAdvance, -1.0) << "DW2 defaults to [880 -1000]";
  auto custom = Font::load(doc, type0(doc, name("Identity-V"), Dict{{"DW2", Object(numbers({900, -900}))}}));
  // DW2 [900 -900] gives every CID an advance of -900, hence -0.9.
  EXPECT_DOUBLE_EQ(decode(*custom, std::string("\x00\x01", 2))[0].vAdvance, -0.9);
}

TEST(Font, CompositeUnicodeAndCodes) {
  TestDocument doc;
  Ref toUnicode = doc.add(
      stream("1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfrange <0003> <0005> <0041> endbfrange"));
  auto f = Font::load(doc, type0(doc, name("Identity-H"), Dict{}, Object(toUnicode)));
  auto glyphs = decode(*f, std::string("\x00\x03\x00\x05\x00\x20", 6));
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].unicode + glyphs[1].unicode, "AC");
  EXPECT_FALSE(glyphs[2].wordSpace) << "a two-byte code 32 takes no word spacing";

  // An embedded encoding with one-byte codes: code 32 does take word spacing.
  Ref encoding =
      doc.add(stream("/CMapName /Custom def 2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange "
                     "1 begincidrange <20> <7F> 1 endcidrange 1 begincidchar <8001> 500 endcidchar"));
  Array w{Object(1), Object(numbers({250})), Object(500), Object(numbers({1000}))};
  auto custom = Font::load(doc, type0(doc, Object(encoding), Dict{{"DW", Object(600)}, {"W", Object(w)}}));
  // The four bytes split into ' ', '!' and the two-byte 0x8001.
  glyphs = decode(*custom, std::string(" !\x80\x01", 4));
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_TRUE(glyphs[0].wordSpace);
  // CID 1 has a W width of 250, CID 2 is not in W and takes DW 600, and CID 500 has 1000.
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.25);
  EXPECT_DOUBLE_EQ(glyphs[1].width, 0.6);
  // The glyph reports the code, not its CID.
  EXPECT_EQ(glyphs[2].code, 0x8001u);
  EXPECT_DOUBLE_EQ(glyphs[2].width, 1.0);

  // An embedded encoding that maps no CIDs at all is read as CID = code.
  Ref bare = doc.add(stream("1 begincodespacerange <0000> <FFFF> endcodespacerange"));
  auto bareFont = Font::load(doc, type0(doc, Object(bare), Dict{{"W", Object(w)}}));
  // Code 1 is read as CID 1, whose W entry gives 0.25.
  EXPECT_DOUBLE_EQ(decode(*bareFont, std::string("\x00\x01", 2))[0].width, 0.25);

  // A UCS-2 encoding gives the text itself.
  auto ucs2 = Font::load(doc, type0(doc, name("UniJIS-UCS2-H"), Dict{}));
  // UCS-2 code 0x65E5 becomes U+65E5 in UTF-8, and 0x0041 becomes A.
  EXPECT_EQ(text(*ucs2, std::string("\x65\xE5\x00\x41", 4)),
            "\xE6\x97\xA5"
            "A");
  auto utf16 = Font::load(doc, type0(doc, name("UniGB-UTF16-H"), Dict{}));
  // D83D DE00 is a surrogate pair for U+1F600; the last two bytes give B.
  EXPECT_EQ(text(*utf16, std::string("\xD8\x3D\xDE\x00\x00\x42", 6)),
            "\xF0\x9F\x98\x80"
            "B");
}

TEST(Font, DamagedFontsDegrade) {
  TestDocument doc;
  Ref loop = doc.add(Object());
  doc.add(Object(loop));
  // Covers values that are not dictionaries, a Type0 font with no parts, a garbage encoding stream
  // with a malformed W, bad Widths and FirstChar with an unparsable ToUnicode, a singular
  // FontMatrix, and broken TrueType and CFF programs.
  const Object damaged[] = {
      Object(),
      Object(42),
      name("F1"),
      Object(Dict{{"Subtype", name("Type0")}}),  // no descendant, no encoding
      Object(Dict{{"Subtype", name("Type0")},
                  {"Encoding", name("Identity-H")},
                  {"DescendantFonts", Object(Array{Object(loop)})}}),
      Object(Dict{
          {"Subtype", name("Type0")},
          {"Encoding", stream("garbage")},
          {"DescendantFonts", Object(Array{Object(Dict{{"W", Object(Array{Object(1), name("x"), Object(3)})}})})}}),
      Object(Dict{
          {"Subtype", name("Type1")}, {"Widths", Object(42)}, {"FirstChar", Object(-5)}, {"ToUnicode", stream("<<")}}),
      Object(Dict{{"Subtype", name("Type3")}, {"FontMatrix", Object(numbers({0, 0, 0, 0, 0, 0}))}}),
      Object(Dict{{"Subtype", name("TrueType")},
                  {"BaseFont", name("X")},
                  {"FontDescriptor",
                   Object(Dict{{"Flags", Object(4)}, {"FontFile2", stream("\x00\x01\x00\x00\x00\x05garbage")}})}}),
      Object(Dict{{"Subtype", name("Type1")},
                  {"FontDescriptor", Object(Dict{{"FontFile3", stream("\x01\x00\x04\x01\xFF\xFF")}})}}),
  };
  for (const Object& obj : damaged) {
    auto f = Font::load(doc, obj);
    ASSERT_NE(f, nullptr);
    std::vector<Glyph> glyphs;
    // Codes 'A', 0 and 255 must produce glyphs whatever the font's state, and the metrics must
    // keep their signs.
    f->decode(std::string("A\x00\xFF", 3), glyphs);
    EXPECT_FALSE(glyphs.empty());
    EXPECT_GT(f->ascent(), 0);
    EXPECT_LT(f->descent(), 0);
  }
  // The fallback: standard encoding and Helvetica widths.
  auto fallback = Font::load(doc, Object(42));
  auto glyphs = decode(*fallback, "A'");
  // With no dictionary the standard encoding applies, so 0x27 is quoteright, U+2019, and A has
  // Helvetica's 0.667.
  EXPECT_EQ(glyphs[0].unicode + glyphs[1].unicode, "A\xE2\x80\x99");
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.667);
}

// A document whose streams fail to decode with the given error.
class FailingDocument : public TestDocument {
 public:
  explicit FailingDocument(ErrorKind kind) : kind_(kind) {}
  // Every stream read throws, so each stream that a font refers to fails with the chosen kind.
  std::string decodeStream(const Stream&) const override { throw Error(kind_); }

 private:
  ErrorKind kind_;
};

TEST(Font, OnlyResourceLimitsPassThrough) {
  // Only ToUnicode is a stream, so it alone fails; Encoding and Widths are direct objects.
  Dict font{{"Subtype", name("Type1")}, {"BaseFont", name("Helvetica")},    {"Encoding", name("WinAnsiEncoding")},
            {"FirstChar", Object(39)},  {"Widths", Object(numbers({100}))}, {"ToUnicode", stream("x")}};
  FailingDocument damaged(ErrorKind::Damaged);
  auto f = Font::load(damaged, Object(font));
  auto glyphs = decode(*f, "'");
  // The ToUnicode that fails is dropped; 0x27 under WinAnsiEncoding stays the apostrophe, with
  // FirstChar 39's width of 100.
  EXPECT_EQ(glyphs[0].unicode, "'") << "the font keeps its encoding";
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.1) << "and its widths";
  FailingDocument tooLarge(ErrorKind::TooLarge);
  // TooLarge is a resource limit, so it reaches the caller instead of degrading the font.
  EXPECT_THROW(Font::load(tooLarge, Object(font)), Error);
}

}  // namespace
}  // namespace pdf
