// A TrueType font embedded into a PDF being written, as a subset of the
// glyphs its text uses: Type0 with one CIDFontType2 descendant, Identity-H,
// /W widths, FontDescriptor, FontFile2 and a ToUnicode map, so that the text
// is searchable and copies as written. Each character gets its own code (in
// order of first use, mapped to its glyph through /CIDToGIDMap), so even
// characters the font lacks copy as themselves.
//
//   EmbeddedFont font(doc.objects(), SfntFont::load(bytes));
//   std::string name = page.addFont(font);                 // resource name
//   cb.text(name, 10, x, y, font.encode("Sheet A-101"));
//   ...
//   font.write(doc.objects());  // done by EditableDocument/DocumentBuilder
//                               // for the fonts they made
//
// encode() records the glyphs it is given; write() writes the subset of all
// glyphs recorded so far into the reserved objects. Not thread-safe.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/object/object.h"
#include "pdf/write/file_writer.h"
#include "pdf/write/sfnt_font.h"

namespace pdf {

class EmbeddedFont {
 public:
  // Reserves the font's object in `file`; `font` must not be null.
  EmbeddedFont(FileWriter& file, std::shared_ptr<const SfntFont> font);

  // The Type0 font dictionary's object, for a page's /Font resources.
  Ref ref() const { return ref_; }
  const SfntFont& font() const { return *font_; }

  bool hasGlyph(char32_t codePoint) const { return font_->hasGlyph(codePoint); }
  double measure(std::string_view utf8, double size) const { return font_->measure(utf8, size); }

  // The bytes to show UTF-8 text in this font (two bytes a glyph). A code
  // point without a glyph becomes .notdef (drawn as nothing or a box) and
  // still copies as itself; nothing throws.
  std::string encode(std::string_view utf8);

  // Writes the font program subset and the font dictionaries into `file`
  // (the writer the font was made with). Called once, before saving.
  void write(FileWriter& file) const;

 private:
  std::shared_ptr<const SfntFont> font_;
  Ref ref_;
  std::map<char32_t, uint16_t> codes_;  // character -> its code (CID), from 1
  std::vector<char32_t> characters_;    // code - 1 -> character
  // A subset tag (six capitals) unique to the font's used glyphs.
  std::string subsetTag() const;
};

// Decodes UTF-8 into code points; malformed sequences become U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace pdf
