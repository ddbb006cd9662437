/*
 * Tests the collection lookups directly and through Type0 fonts. The first tests check per-CID
 * text, reverse lookup and predefined CMap codespaces. The last builds Type0 fonts over a
 * CIDFontType0 descendant in a TestDocument, using Identity, UCS-2 and registry encodings. For
 * these, it checks the decoded glyphs' text, widths, word spaces and writing mode.
 */
#include "pdf/fonts/cid_collections.h"

#include <gtest/gtest.h>

#include "pdf/fonts/font.h"
#include "pdf/fonts/test_document.h"

namespace pdf {
namespace {

using testing::name;
using testing::stream;
using testing::TestDocument;

// The cases cover single code points, a multi-character sequence, CID 0, a CID far past the
// tables, and one CID in each other collection.
TEST(CidCollections, TextOfCids) {
  struct Case {
    const char* ordering;
    uint32_t cid;
    const char* expected;  // nullptr: no text
  } cases[] = {
      {"Japan1", 1, " "},
      {"Japan1", 34, "A"},
      {"Japan1", 0x04B0, "\xE4\xB8\x80"},  // U+4E00
      {"Japan1", 0x0D2C, "\xE8\x96\x84"},  // U+8584
      {"Japan1", 8189, "sec"},             // a CID standing for several characters
      {"Japan1", 0, nullptr},              // notdef
      {"Japan1", 1000000, nullptr},
      {"GB1", 0x1319, "\xE8\xAE\xA7"},     // U+8BA7, the end of a range
      {"Korea1", 0x0625, "\xEB\x8E\xA1"},  // U+B3A1
      {"CNS1", 0x1A8E, "\xE5\x9E\x9F"},    // U+579F
  };
  for (const auto& c : cases) {
    std::string out;
    // Passing collectionIndex straight through means an unknown ordering would exercise the -1
    // rejection path.
    bool ok = appendCollectionText(collectionIndex(c.ordering), c.cid, out);
    EXPECT_EQ(ok, c.expected != nullptr) << c.ordering << " " << c.cid;
    // Output is compared only when text is expected; a false return must leave nothing to check.
    if (c.expected) { EXPECT_EQ(out, c.expected) << c.ordering << " " << c.cid; }
  }
  EXPECT_EQ(collectionIndex("Identity"), -1);
  std::string out;
  // -1 is rejected by the range check before any table is decoded.
  EXPECT_FALSE(appendCollectionText(-1, 34, out));
  // The reverse lookup gives back the same CIDs the text lookups above used, so both directions
  // agree.
  EXPECT_EQ(collectionCid(collectionIndex("Japan1"), 'A'), 34u);
  EXPECT_EQ(collectionCid(collectionIndex("Japan1"), 0x4E00), 0x04B0u);
  EXPECT_FALSE(collectionCid(collectionIndex("Japan1"), 0x10FFFF).has_value());
}

TEST(CidCollections, PredefinedCodespaces) {
  // Exercises the sorted-name binary search; codespaces come back as the stored hex-pair string.
  auto rksj = findPredefinedCMap("90ms-RKSJ-H");
  ASSERT_TRUE(rksj.has_value());
  EXPECT_EQ(rksj->ordering, "Japan1");
  EXPECT_EQ(rksj->codespaces, "<00> <80> <8140> <9FFC> <A0> <DF> <E040> <FCFC>");
  EXPECT_FALSE(rksj->vertical);
  auto gbkV = findPredefinedCMap("GBK-EUC-V");
  ASSERT_TRUE(gbkV.has_value());
  EXPECT_TRUE(gbkV->vertical);
  EXPECT_EQ(gbkV->codespaces, "<00> <80> <8140> <FEFE>") << "taken from the horizontal CMap it uses";
  EXPECT_FALSE(findPredefinedCMap("Adobe-Japan1-UCS2").has_value()) << "a ToUnicode map, not an encoding";
  EXPECT_FALSE(findPredefinedCMap("No-Such-H").has_value());
}

// Builds a Type0 font whose DescendantFonts holds an indirect reference to a CIDFont added to doc,
// with Subtype forced to CIDFontType0. ToUnicode is set only when a non-null object is given.
Object cidType0Font(TestDocument& doc, Object encoding, Dict cidFont, Object toUnicode = {}) {
  cidFont.set("Subtype", name("CIDFontType0"));
  Ref descendant = doc.add(Object(std::move(cidFont)));
  Dict font{{"Subtype", name("Type0")},
            {"Encoding", std::move(encoding)},
            {"DescendantFonts", Object(Array{Object(descendant)})}};
  if (!toUnicode.isNull()) font.set("ToUnicode", toUnicode);
  return Object(font);
}

TEST(CidCollections, FontsOfCollections) {
  TestDocument doc;
  // The Ordering here selects the Japan1 collection for the fonts below.
  Dict japan1{{"Registry", Object::string("Adobe")}, {"Ordering", Object::string("Japan1")}, {"Supplement", Object(6)}};
  // A W entry giving CID 34 a width of 500, which the glyphs report as 0.5.
  Array w{Object(34), Object(Array{Object(500)})};

  // Identity codes are Japan1 CIDs: their text comes from the collection.
  auto identity =
      Font::load(doc, cidType0Font(doc, name("Identity-H"), Dict{{"CIDSystemInfo", Object(japan1)}, {"W", Object(w)}}));
  std::vector<Glyph> glyphs;
  // Identity-H reads two-byte codes that are CIDs themselves: 0x0022 is CID 34, then 0x04B0.
  identity->decode(std::string("\x00\x22\x04\xB0", 4), glyphs);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].unicode + glyphs[1].unicode, "A\xE4\xB8\x80");
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.5);

  // UCS-2 codes find their CID, and so their width, through the collection.
  auto ucs2 = Font::load(
      doc, cidType0Font(doc, name("UniJIS-UCS2-H"), Dict{{"CIDSystemInfo", Object(japan1)}, {"W", Object(w)}}));
  glyphs.clear();
  // UCS-2 codes are code points. Through collectionCid, 0x0041 becomes CID 34 (width 0.5 from W),
  // while 0x4E00's CID has no W entry and gets 1.0.
  ucs2->decode(std::string("\x00\x41\x4E\x00", 4), glyphs);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_DOUBLE_EQ(glyphs[0].width, 0.5);
  EXPECT_DOUBLE_EQ(glyphs[1].width, 1.0);

  // A registry CMap: codes are split by its codespaces; text needs ToUnicode.
  Ref toUnicode =
      doc.add(stream("2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange 2 beginbfchar <41> <0041> <82A0> "
                     "<3042> endbfchar"));
  auto rksj =
      Font::load(doc, cidType0Font(doc, name("90ms-RKSJ-H"), Dict{{"CIDSystemInfo", Object(japan1)}, {"W", Object(w)}},
                                   Object(toUnicode)));
  glyphs.clear();
  // "A" and the space fit the one-byte range, while 0x82 0xA0 fits the two-byte range, giving
  // three glyphs.
  rksj->decode("A\x82\xA0 ", glyphs);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].code, 0x82A0u);
  EXPECT_EQ(glyphs[0].unicode + glyphs[1].unicode, "A\xE3\x81\x82");
  EXPECT_TRUE(glyphs[2].wordSpace);
  EXPECT_DOUBLE_EQ(glyphs[0].width, 1.0) << "without the CMap's CIDs, widths are the default";
  auto noToUnicode = Font::load(doc, cidType0Font(doc, name("90ms-RKSJ-V"), Dict{{"CIDSystemInfo", Object(japan1)}}));
  EXPECT_TRUE(noToUnicode->vertical());
  glyphs.clear();
  // This font has neither ToUnicode nor CID mappings, so no text source exists for the code.
  noToUnicode->decode("\x82\xA0", glyphs);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0].unicode, "") << "unknown CIDs are dropped, not guessed";
}

}  // namespace
}  // namespace pdf
