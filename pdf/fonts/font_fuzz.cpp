// Fuzz entry: the first byte picks a parser (CMap, TrueType, CFF, Type 1
// encoding, NFKC, glyph name), the rest is its input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/fonts/cmap.h"
#include "pdf/fonts/font.h"
#include "pdf/fonts/font_program.h"
#include "pdf/fonts/glyph_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  switch (bytes[0] % 6) {
    case 0: {
      auto cmap = pdf::CMap::parse(data);
      std::string text;
      for (size_t pos = 0; pos < data.size();) {
        uint32_t code;
        pos += cmap->nextCode(data, pos, code);
        cmap->appendUnicode(code, text);
        (void)cmap->cid(code);
      }
      break;
    }
    case 1:
      if (auto tt = pdf::parseTrueType(data)) (void)tt->unicodeOfGlyph();
      break;
    case 2: (void)pdf::parseCff(data); break;
    case 3: (void)pdf::type1Encoding(data); break;
    case 4: (void)pdf::nfkcCompat(data); break;
    case 5: {
      std::string out;
      pdf::appendGlyphText(data, out, true);
      break;
    }
  }
  return 0;
}
