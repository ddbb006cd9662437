/*
 * Maps encoding enum values and encoding names onto the glyph-name tables from the included data
 * files. It also gives bounds-checked lookups into the CFF standard strings and the Macintosh
 * glyph names.
 */
#include "pdf/fonts/encodings.h"

namespace pdf {
namespace {

#include "pdf/fonts/encoding_data.inc"
#include "pdf/fonts/font_strings_data.inc"

}  // namespace

const char* const* encodingNames(BaseEncoding encoding) {
  switch (encoding) {
    case BaseEncoding::Standard: return kStandardEncoding;
    case BaseEncoding::MacRoman: return kMacRomanEncoding;
    case BaseEncoding::WinAnsi: return kWinAnsiEncoding;
    case BaseEncoding::PdfDoc: return kPdfDocEncoding;
    case BaseEncoding::Symbol: return kSymbolEncoding;
    case BaseEncoding::ZapfDingbats: return kZapfDingbatsEncoding;
  }
  // A value outside the listed enumerators falls back to the Standard table.
  return kStandardEncoding;
}

std::optional<BaseEncoding> encodingByName(std::string_view name) {
  if (name == "WinAnsiEncoding") return BaseEncoding::WinAnsi;
  if (name == "MacRomanEncoding") return BaseEncoding::MacRoman;
  if (name == "StandardEncoding") return BaseEncoding::Standard;
  if (name == "PDFDocEncoding") return BaseEncoding::PdfDoc;
  if (name == "SymbolEncoding") return BaseEncoding::Symbol;
  if (name == "ZapfDingbatsEncoding") return BaseEncoding::ZapfDingbats;
  return std::nullopt;
}

const char* cffStandardString(int sid) {
  constexpr int n = sizeof(kCffStandardStrings) / sizeof(kCffStandardStrings[0]);
  // n is taken from the array itself, so negative ids or ids past the end give nullptr instead of
  // reading out of bounds.
  return sid >= 0 && sid < n ? kCffStandardStrings[sid] : nullptr;
}

const char* macGlyphName(int index) {
  constexpr int n = sizeof(kMacGlyphNames) / sizeof(kMacGlyphNames[0]);
  return index >= 0 && index < n ? kMacGlyphNames[index] : nullptr;
}

}  // namespace pdf
