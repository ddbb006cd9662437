/*
 * Tests CMap parsing and decoding: ToUnicode bfchar and bfrange mappings under one-byte, two-byte
 * and mixed codespaces, usecmap inheritance through a resolver callback, CID ranges with vertical
 * mode and the identity map, and damaged text that must still parse into a usable map. Most checks
 * go through texts, which splits a byte string with nextCode and collects appendUnicode's output
 * for each code. A single expectation therefore covers both the code splitting and the Unicode
 * lookup.
 */
#include "pdf/fonts/cmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdf {
namespace {

// Decodes bytes with the map's own codespace and returns the text of every code.
std::vector<std::string> texts(const CMap& cmap, std::string_view bytes) {
  std::vector<std::string> out;
  // The loop advances by nextCode's return value, so it depends on nextCode consuming at least one
  // byte; a zero return would never end the loop.
  for (size_t pos = 0; pos < bytes.size();) {
    uint32_t code;
    pos += cmap.nextCode(bytes, pos, code);
    std::string text;
    // A code with no mapping still adds an entry, as an empty string, which is why some expected
    // vectors end in "".
    cmap.appendUnicode(code, text);
    out.push_back(text);
  }
  return out;
}

// One table row: label names the row in failure output, cmap is the source text, bytes the input,
// and expected holds one text per decoded code.
struct ToUnicodeCase {
  const char* label;
  const char* cmap;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(CMap, ToUnicodeMappings) {
  // In "bfrange increments", codes 20 to 22 take successive values from 0061, so code 23 lies
  // outside the range and gives "". In "mixed", byte 41 falls in the one-byte range <00>–<80>,
  // while 81 40 matches the two-byte range. In "carries across the low byte", the second code gets
  // 00FF + 1 = 0100, not a wrapped low byte.
  const ToUnicodeCase cases[] = {
      {"bfchar",
       "1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar <41> <0058> <42> <00E9> endbfchar",
       "AB",
       {"X", "\xC3\xA9"}},
      {"bfrange increments",
       "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <20> <22> <0061> endbfrange",
       "\x20\x21\x22\x23",
       {"a", "b", "c", ""}},
      {"bfrange array",
       "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <01> <03> [<0041> <00660069> <0043>] "
       "endbfrange",
       "\x01\x02\x03",
       {"A", "fi", "C"}},
      {"two-byte codespace",
       "1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfchar <0102> <4E2D> endbfchar",
       std::string("\x01\x02\x00\x41", 4),
       {"\xE4\xB8\xAD", ""}},
      {"mixed one- and two-byte codes",
       "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange 2 beginbfchar <41> <0041> <8140> <3000> "
       "endbfchar",
       "A\x81\x40"
       "A",
       {"A", "\xE3\x80\x80", "A"}},
      {"surrogate pair",
       "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <01> <D83DDE00> endbfchar",
       "\x01",
       {"\xF0\x9F\x98\x80"}},
      {"ligature string",
       "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <05> <006600660069> endbfchar",
       "\x05",
       {"ffi"}},
      {"range carries across the low byte",
       "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <10> <11> <00FF> endbfrange",
       "\x10\x11",
       {"\xC3\xBF", "\xC4\x80"}},
      {"comments and a glyph-name value",
       "%!PS\n/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
       "1 begincodespacerange <00> <FF> endcodespacerange % note\n1 beginbfchar <61> /alpha endbfchar endcmap",
       "a",
       {"\xCE\xB1"}},
  };
  for (const auto& c : cases) {
    // Each row is parsed on its own; streaming the label into the failure message names the
    // failing row.
    auto cmap = CMap::parse(c.cmap);
    EXPECT_EQ(texts(*cmap, c.bytes), c.expected) << c.label;
  }
}

// Code 0001 comes from the parent, while the child's own bfchar for 0002 overrides the parent's.
// The child declares no codespace, so it splits bytes by the parent's two-byte range.
TEST(CMap, UseCMapInheritsAndOverrides) {
  auto parent = CMap::parse(
      "1 begincodespacerange <0000> <FFFF> endcodespacerange "
      "2 beginbfchar <0001> <0041> <0002> <0042> endbfchar");
  std::string requested;
  // The resolver receives the name given before usecmap and supplies the parent map; recording it
  // checks that the name arrives without its slash.
  auto child = CMap::parse("/Parent usecmap 1 beginbfchar <0002> <005A> endbfchar", [&](std::string_view name) {
    requested = std::string(name);
    return parent;
  });
  EXPECT_EQ(requested, "Parent");
  EXPECT_EQ(texts(*child, std::string("\x00\x01\x00\x02", 4)), (std::vector<std::string>{"A", "Z"}));
}

TEST(CMap, CidMappings) {
  auto cmap = CMap::parse(
      "/CMapName /Test-V def /WMode 1 def 1 begincodespacerange <0000> <FFFF> endcodespacerange "
      "1 begincidrange <0100> <01FF> 1000 endcidrange 1 begincidchar <0005> 7 endcidchar");
  // The cidrange maps 0100..01FF onto 1000 onward, so 01FF gives 1000 + 0xFF = 1255.
  EXPECT_EQ(cmap->cid(0x0100), 1000u);
  EXPECT_EQ(cmap->cid(0x01FF), 1255u);
  EXPECT_EQ(cmap->cid(0x0005), 7u);
  // 0006 is covered by neither the range nor the single cidchar, so it has no CID.
  EXPECT_FALSE(cmap->cid(0x0006).has_value());
  // /WMode 1 makes the map vertical, and /CMapName gives its name.
  EXPECT_TRUE(cmap->vertical());
  EXPECT_EQ(cmap->name(), "Test-V");

  // The identity map reads two-byte codes, and each CID equals its code.
  auto identity = CMap::identity(false);
  uint32_t code;
  EXPECT_EQ(identity->nextCode(std::string("\x12\x34", 2), 0, code), 2u);
  EXPECT_EQ(code, 0x1234u);
  EXPECT_EQ(identity->cid(code), 0x1234u);
  EXPECT_EQ(identity->nextCode("\x12", 0, code), 1u) << "a dangling byte is one short code";
}

// These inputs are only checked for not crashing and for nextCode still consuming at least one
// byte.
TEST(CMap, DamagedTextDegrades) {
  const char* damaged[] = {
      "",
      "begincodespacerange <00> endcodespacerange beginbfchar <41> endbfchar",
      "1 beginbfrange <FF> <01> <0041> endbfrange",          // reversed range
      "1 beginbfrange <00> <FFFFFFFF> [<0041>] endbfrange",  // array far shorter than the range
      "1 beginbfchar <0102030405> <0041> endbfchar",         // code longer than four bytes
      "<< /A [ ( unbalanced \\) string ",
      "1 beginbfrange <00> <05> <> endbfrange",
  };
  for (const char* text : damaged) {
    auto cmap = CMap::parse(text);
    uint32_t code;
    EXPECT_GE(cmap->nextCode("\x01\x02", 0, code), 1u) << text;
    std::string out;
    // The result is not checked; the call only has to return on a damaged map.
    cmap->appendUnicode(0x01, out);
  }
  // Without codespace ranges the longest source code decides the code length.
  auto noCodespace = CMap::parse("1 beginbfchar <0041> <0058> endbfchar");
  EXPECT_EQ(texts(*noCodespace, std::string("\x00\x41", 2)), std::vector<std::string>{"X"});
}

}  // namespace
}  // namespace pdf
