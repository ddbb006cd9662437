// Every font of the sample files loads and decodes into well-formed glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pdf/fonts/font.h"
#include "pdf/fonts/unicode_text.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;

// nextUtf8 yields U+FFFD for a malformed sequence, so an FFFD counts as valid only where the bytes
// there are FFFD's own three-byte encoding.
bool wellFormedUtf8(const std::string& s) {
  for (size_t pos = 0; pos < s.size();) {
    size_t start = pos;
    if (nextUtf8(s, pos) == 0xFFFD && s.compare(start, 3, "\xEF\xBF\xBD") != 0) return false;
  }
  return true;
}

// The fonts of a resource dictionary and of the forms it names, one level down.
void collectFonts(const Document& doc, const Object& resources, std::vector<Object>& fonts, int depth = 0) {
  const Dict& res = resources.asDict();
  Object fontDict = doc.get(res, "Font");
  // Fonts are stored resolved, so Font::load later receives dictionaries rather than references.
  for (const auto& [key, value] : fontDict.asDict()) fonts.push_back(doc.resolve(value));
  if (depth > 0) return;
  Object xobjects = doc.get(res, "XObject");
  for (const auto& [key, value] : xobjects.asDict()) {
    Object x = doc.resolve(value);
    if (x.isStream() && x.asDict().get("Subtype").isName("Form"))
      collectFonts(doc, doc.get(x.asDict(), "Resources"), fonts, depth + 1);
  }
}

TEST(FontCorpus, EveryFontLoadsAndDecodes) {
  fs::path corpus(VARNOLT_CORPUS_DIR);
  // The test is skipped, rather than failed, when the corpus directory is absent.
  if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::string allBytes;
  // Every byte value once, so a simple font decodes all 256 codes and a composite font splits the
  // bytes by its codespace.
  for (int c = 0; c < 256; ++c) allBytes += char(c);
  size_t fontsSeen = 0;
  for (const char* sub : {"plansets", "robustness"}) {
    if (!fs::exists(corpus / sub)) continue;
    for (const auto& entry : fs::directory_iterator(corpus / sub)) {
      if (entry.path().extension() != ".pdf") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream data;
      data << in.rdbuf();
      std::unique_ptr<Document> doc;
      try {
        doc = Document::open(data.str());
      } catch (const Error&) {
        continue;  // the reader's own tests cover files it refuses
      }
      for (int p = 0; p < doc->pageCount(); ++p) {
        std::vector<Object> fonts;
        try {
          // Broken resources on one page skip that page only.
          collectFonts(*doc, doc->page(p).resources, fonts);
        } catch (const Error&) { continue; }
        for (const Object& fontObj : fonts) {
          auto font = Font::load(*doc, fontObj);
          // Font::load is expected to return a font even for a damaged dictionary.
          ASSERT_NE(font, nullptr);
          ++fontsSeen;
          std::vector<Glyph> glyphs;
          font->decode(allBytes, glyphs);
          ASSERT_FALSE(glyphs.empty()) << entry.path();
          for (const Glyph& g : glyphs) {
            EXPECT_TRUE(wellFormedUtf8(g.unicode)) << entry.path() << " code " << g.code;
            // Widths are scaled to text space, usually near 1, so 100 is a loose bound that
            // catches runaway values.
            EXPECT_TRUE(std::isfinite(g.width) && std::fabs(g.width) < 100) << entry.path() << " code " << g.code;
          }
          // Ascent must be positive and descent negative, as the loader's fallbacks guarantee.
          EXPECT_GT(font->ascent(), 0) << entry.path();
          EXPECT_LT(font->descent(), 0) << entry.path();
        }
      }
    }
  }
  // Requires at least one font, so an empty corpus does not pass silently.
  EXPECT_GT(fontsSeen, 0u);
}

}  // namespace
}  // namespace pdf
