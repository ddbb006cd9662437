// Fonts as text extraction sees them: for every code a string shows, its
// Unicode text and its advance. Glyph outlines are not read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/document/document.h"

namespace pdf {

class CMap;

struct Glyph {
  uint32_t code = 0;
  std::string unicode;  // UTF-8, may be empty when unmappable (dropped, not guessed)
  double width = 0;     // horizontal advance in text space units (already divided by 1000, or via FontMatrix for Type3)
  double vAdvance =
      0;  // vertical advance (W2/DW2) in text space units for vertical CID fonts, else 0; negative is downwards
  bool wordSpace = false;  // single-byte code 32
};

class Font {
 public:
  // fontObj: the font dictionary (resolved). Never throws for damaged fonts:
  // degrades to a fallback (standard encoding + Helvetica widths). Only
  // resource limits pass through: pdf::Error(TooLarge) from the document's
  // streams, and std::bad_alloc.
  static std::shared_ptr<const Font> load(const Document& doc, const Object& fontObj);

  void decode(std::string_view bytes, std::vector<Glyph>& out) const;  // appends
  bool vertical() const { return vertical_; }
  bool isType3() const { return type3_; }
  // FontMatrix for Type3 (others [0.001 0 0 0.001 0 0]); used for the text height.
  const std::array<double, 6>& fontMatrix() const { return fontMatrix_; }
  // From the FontDescriptor or the standard metrics, text space units.
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }

 private:
  friend class FontLoader;
  struct CodeInfo {
    std::string unicode;
    double width = 0;
  };
  struct CidWidth {
    uint32_t lo, hi;
    double width;
  };

  bool composite_ = false;
  bool vertical_ = false;
  bool type3_ = false;
  std::array<double, 6> fontMatrix_{0.001, 0, 0, 0.001, 0, 0};
  double ascent_ = 0.718;
  double descent_ = -0.207;

  // Simple fonts: one entry per byte.
  std::vector<CodeInfo> codes_;

  // Composite fonts.
  std::shared_ptr<const CMap> encoding_;
  std::shared_ptr<const CMap> toUnicode_;
  // What a code of a composite font gives: a CID through the encoding, its
  // Unicode text (UCS-2 / UTF-16 encodings), or neither (registry CMaps whose
  // tables are not built in).
  enum class CodeKind : uint8_t { Cid, Unicode, Opaque };
  CodeKind codeKind_ = CodeKind::Cid;
  int collection_ = -1;  // Adobe character collection of the CIDs, -1 when none
  // The CID of a code the encoding does not map: 0 (notdef), or the code
  // itself when a damaged encoding maps nothing at all.
  std::optional<uint32_t> unmappedCid_;
  std::unordered_map<uint32_t, std::string> cidText_;  // from the embedded program
  std::vector<CidWidth> widths_;                       // sorted, disjoint
  double defaultWidth_ = 1;
  std::vector<CidWidth> vAdvances_;  // sorted, disjoint
  double defaultVAdvance_ = -1;
};

// NFKC compatibility mapping for text of runs: ligatures, special spaces,
// full-width forms, etc.
std::string nfkcCompat(std::string_view utf8);

}  // namespace pdf
