// TrueType and WOFF fonts from the page's own npm packages: reading their
// tables, subsetting, and text embedded with them that poppler finds,
// copies and renders as written.
#include "pdf/write/embedded_font.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "pdf/write/asset_error.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/document_builder.h"
#include "pdf/write/test_tools.h"

namespace pdf {
namespace {

const std::string kGeist =
    std::string(VARNOLT_SOURCE_DIR) + "/web/node_modules/geist/dist/fonts/geist-sans/Geist-Regular.ttf";
const std::string kNewsreader =
    std::string(VARNOLT_SOURCE_DIR) + "/web/node_modules/@fontsource/newsreader/files/newsreader-latin-400-normal.woff";

std::string fontBytes(const std::string& path) {
  std::string bytes = test::readFile(path);
  if (bytes.empty()) ADD_FAILURE() << path << " is missing: run npm ci in web/";
  return bytes;
}

TEST(SfntFont, ReadsTrueTypeAndWoffFonts) {
  for (const std::string& path : {kGeist, kNewsreader}) {
    SCOPED_TRACE(path);
    std::shared_ptr<const SfntFont> font;
    ASSERT_NO_THROW(font = SfntFont::load(fontBytes(path)));
    EXPECT_TRUE(font->hasGlyph('A'));
    EXPECT_TRUE(font->hasGlyph(U'\u00E9'));
    EXPECT_FALSE(font->hasGlyph(U'\u4E2D'));  // no CJK in either
    EXPECT_FALSE(font->hasGlyph(0x10FFFF));
    EXPECT_EQ(font->glyphFor(U'\u4E2D'), 0);
    EXPECT_EQ(font->measure("", 10), 0);
    const double a = font->measure("A", 10);
    EXPECT_GT(a, 4);
    EXPECT_LT(a, 10);
    EXPECT_DOUBLE_EQ(font->measure("AAA", 10), 3 * a);
    EXPECT_DOUBLE_EQ(font->measure("A", 20), 2 * a);
    EXPECT_GT(font->measure("W", 10), font->measure("i", 10));
    // A missing character and broken UTF-8 are measured, never thrown on.
    EXPECT_NO_THROW(font->measure("\xE4\xB8\xAD \xFF\xC3", 10));
    EXPECT_GT(font->ascent(), 0);
    EXPECT_LT(font->descent(), 0);
    EXPECT_NE(font->postScriptName(), "Font");
  }
}

TEST(SfntFont, RefusesWhatIsNoUsableFont) {
  std::string ttf = fontBytes(kGeist);
  std::string woff = fontBytes(kNewsreader);
  std::string badZlib = woff;
  for (size_t i = 200; i < 400 && i < badZlib.size(); ++i) badZlib[i] = char(0x55);
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"an error page", "<!doctype html><html><body>404 Not Found</body></html>"},
      {"empty", ""},
      {"truncated TrueType", ttf.substr(0, 3000)},
      {"truncated WOFF", woff.substr(0, 600)},
      {"damaged WOFF data", badZlib},
      {"WOFF2", "wOF2" + std::string(60, '\0')},
      {"CFF outlines", "OTTO" + std::string(60, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      SfntFont::load(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const AssetError& e) { EXPECT_GT(std::string(e.what()).size(), 10u); }
  }
}

TEST(SfntFont, SubsetKeepsTheGlyphsAskedForAndTheirComponents) {
  auto font = SfntFont::load(fontBytes(kGeist));
  const uint16_t a = font->glyphFor('A');
  std::string subset = font->subset({a});
  EXPECT_LT(subset.size(), test::readFile(kGeist).size() / 4);
  auto back = SfntFont::load(subset);
  EXPECT_EQ(back->glyphCount(), font->glyphCount());  // glyph numbers stay
  EXPECT_EQ(back->advance(a), font->advance(a));
  EXPECT_EQ(back->glyphFor('A'), a);
  // Subsetting its own output keeps it: the subset is a well-formed font.
  EXPECT_EQ(back->subset({a}).size(), subset.size());
}

TEST(EmbeddedFont, TextIsEmbeddedAsSubsetsSearchableAndRendered) {
  if (!test::haveTool("pdffonts -v") || !test::haveTool("qpdf --version")) GTEST_SKIP() << "no poppler/qpdf";
  DocumentBuilder doc;
  EmbeddedFont& sans = doc.addFont(SfntFont::load(fontBytes(kGeist)));
  EmbeddedFont& serif = doc.addFont(SfntFont::load(fontBytes(kNewsreader)));
  const std::string line1 = "Sheet A-101 \xE2\x80\x94 Caf\xC3\xA9 \xC2\xBD (draft)";
  const std::string line2 = "Newsreader: 12 PM \xE4\xB8\xAD";  // U+4E2D: not in the font
  ContentBuilder cb;
  cb.text("S", 24, 36, 740, sans.encode(line1));
  cb.text("N", 24, 36, 700, serif.encode(line2));
  cb.text("S", 40, 36, 600, sans.encode("eeee"));
  cb.text("S", 40, 36, 540, sans.encode("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
  Ref res = doc.objects().add(Dict{{"Font", Object(Dict{{"S", Object(sans.ref())}, {"N", Object(serif.ref())}})}});
  doc.addPage({612, 792, 0, cb.take(), Object(res)});
  const std::string path = test::writeTemp("fonts.pdf", doc.save());

  EXPECT_TRUE(test::qpdfClean(path));
  std::string fonts = test::toolOutput("pdffonts '" + path + "'");
  // name, type "CID TrueType", encoding Identity-H, emb sub uni all yes.
  std::istringstream rows(fonts);
  int embedded = 0;
  for (std::string row; std::getline(rows, row);) {
    if (row.find("CID TrueType") == std::string::npos) continue;
    EXPECT_NE(row.find("Identity-H"), std::string::npos) << row;
    EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    EXPECT_EQ(row[6], '+') << "a subset's name has a six-letter tag: " << row;
    ++embedded;
  }
  EXPECT_EQ(embedded, 2) << fonts;

  std::string text = test::toolOutput("pdftotext -raw '" + path + "' -");
  EXPECT_NE(text.find(line1), std::string::npos) << text;
  EXPECT_NE(text.find(line2), std::string::npos) << text;

  // An accented letter is a composite glyph: without its components it
  // would draw nothing; with them it has the base letter's ink and more.
  test::Rendering page(path, 1);
  const int e = page.inkInRows(792 - 640, 792 - 590), eAcute = page.inkInRows(792 - 580, 792 - 530);
  EXPECT_GT(e, 200);
  EXPECT_GT(eAcute, e);
}

}  // namespace
}  // namespace pdf
