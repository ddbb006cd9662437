/*
 * Replaces each non-ASCII code point that kNfkc lists with its compatibility text taken from
 * kNfkcPool. All other code points are copied unchanged. ASCII passes straight through, and a
 * string with no byte at or above 0x80 is returned as a copy without any lookup.
 */
#include <algorithm>
#include <cstdint>

#include "pdf/fonts/font.h"
#include "pdf/fonts/unicode_text.h"

namespace pdf {
namespace {

struct NfkcEntry {
  uint32_t cp;
  uint32_t text;  // offset into kNfkcPool << 8 | length
};

#include "pdf/fonts/nfkc_data.inc"

}  // namespace

std::string nfkcCompat(std::string_view utf8) {
  size_t firstWide = 0;
  while (firstWide < utf8.size() && uint8_t(utf8[firstWide]) < 0x80) ++firstWide;
  if (firstWide == utf8.size()) return std::string(utf8);
  std::string out(utf8.substr(0, firstWide));
  out.reserve(utf8.size() + 8);
  const NfkcEntry* end = kNfkc + sizeof(kNfkc) / sizeof(kNfkc[0]);
  for (size_t pos = firstWide; pos < utf8.size();) {
    if (uint8_t(utf8[pos]) < 0x80) {
      out += utf8[pos++];
      continue;
    }
    size_t start = pos;
    // nextUtf8 always advances at least one byte, so the loop makes progress even on malformed
    // input.
    uint32_t cp = nextUtf8(utf8, pos);
    const NfkcEntry* it = std::lower_bound(kNfkc, end, cp, [](const NfkcEntry& e, uint32_t c) { return e.cp < c; });
    // kNfkc must be sorted by code point. Replacement text is the low byte's count of bytes at the
    // offset in the upper bits: for example, 0x1203 means 3 bytes from offset 0x12. A lone bad
    // byte becomes the encoded U+FFFD, while a correctly encoded U+FFFD is copied as it is.
    if (it != end && it->cp == cp)
      out.append(reinterpret_cast<const char*>(kNfkcPool) + (it->text >> 8), it->text & 0xFF);
    else if (cp == 0xFFFD && pos - start == 1) out += "\xEF\xBF\xBD";  // a malformed byte
    else out.append(utf8.substr(start, pos - start));
  }
  return out;
}

}  // namespace pdf
