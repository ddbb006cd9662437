// A TrueType font read from its bytes (a bare sfnt file or WOFF 1.0): the
// character map, the metrics a PDF font needs and subsetting of its glyphs.
//
//   auto font = SfntFont::load(bytes);            // throws AssetError
//   double w = font->measure("Level 2", 10);      // points at 10 pt
//   if (!font->hasGlyph(0x202F)) ...              // never throws
//   std::string sub = font->subset({0, 36, 37});  // glyphs kept, others empty
//
// A loaded font is immutable and may be shared between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

class SfntFont {
 public:
  // TrueType outlines (glyf/loca) in an sfnt file or a WOFF 1.0 wrapper.
  // Throws AssetError for anything else (CFF outlines, WOFF2, an HTML page,
  // damaged tables) with a user-facing message.
  static std::shared_ptr<const SfntFont> load(std::string bytes);

  // The glyph for a code point (cmap format 12 when present, else 4); 0
  // (.notdef) when the font has none.
  uint16_t glyphFor(char32_t codePoint) const;
  bool hasGlyph(char32_t codePoint) const { return glyphFor(codePoint) != 0; }
  uint16_t glyphCount() const { return numGlyphs_; }
  // Advance width in font units; glyphs past the hmtx table take its last.
  uint16_t advance(uint16_t glyph) const;
  // Width of UTF-8 text at `size` points, without kerning. A code point the
  // font has no glyph for counts as .notdef; malformed UTF-8 as U+FFFD.
  double measure(std::string_view utf8, double size) const;

  // Metrics, in font units unless said otherwise.
  uint16_t unitsPerEm() const { return unitsPerEm_; }
  int16_t ascent() const { return ascent_; }
  int16_t descent() const { return descent_; }  // negative below the baseline
  int16_t capHeight() const { return capHeight_; }
  int16_t xMin() const { return xMin_; }
  int16_t yMin() const { return yMin_; }
  int16_t xMax() const { return xMax_; }
  int16_t yMax() const { return yMax_; }
  double italicAngle() const { return italicAngle_; }  // degrees
  bool fixedPitch() const { return fixedPitch_; }
  uint16_t weightClass() const { return weightClass_; }
  // The PostScript name (name ID 6), restricted to the characters a PDF
  // name allows; "Font" when the font has none.
  const std::string& postScriptName() const { return postScriptName_; }

  // A TrueType file holding the given glyphs (plus .notdef and every
  // component of a composite glyph) at their own glyph numbers; every other
  // glyph is empty. Carries the tables a PDF viewer needs: head, hhea, hmtx,
  // maxp, loca, glyf, and cvt/fpgm/prep, cmap, OS/2 and post when present.
  std::string subset(const std::set<uint16_t>& glyphs) const;

 private:
  SfntFont() = default;
  struct Table {
    uint32_t offset = 0, length = 0;
  };
  std::string data_;  // the sfnt bytes (WOFF already decoded)
  std::vector<std::pair<std::string, Table>> tables_;
  std::vector<uint16_t> advances_;
  std::vector<uint32_t> loca_;                       // numGlyphs + 1 offsets into glyf
  std::vector<std::pair<char32_t, uint16_t>> cmap_;  // sorted by code point
  uint16_t numGlyphs_ = 0, unitsPerEm_ = 1000, weightClass_ = 400;
  int16_t ascent_ = 0, descent_ = 0, capHeight_ = 0, xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  double italicAngle_ = 0;
  bool fixedPitch_ = false;
  std::string postScriptName_ = "Font";
  friend class SfntReader;
};

// The sfnt bytes inside a WOFF 1.0 file (tables inflated). Throws AssetError
// for a file that is not WOFF 1.0 or is damaged.
std::string decodeWoff(std::string_view woff);

}  // namespace pdf
