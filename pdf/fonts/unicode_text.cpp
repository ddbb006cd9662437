/*
 * UTF-8 and UTF-16 helpers for the font tables. appendUtf8 writes one to four bytes chosen by
 * range, and appendUtf16be joins surrogate pairs before handing code points to appendUtf8.
 * nextUtf8 reads one code point and advances a position the caller holds, giving U+FFFD and a
 * one-byte step on bad input.
 */
#include "pdf/fonts/unicode_text.h"

namespace pdf {

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Surrogates stop here, and values past U+10FFFF fall through every branch, so both append
    // nothing.
    if (cp >= 0xD800 && cp <= 0xDFFF) return;
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

void appendUtf16be(std::string& out, std::string_view bytes) {
  if (bytes.size() == 1) {
    appendUtf8(out, uint8_t(bytes[0]));
    return;
  }
  // An odd trailing byte is ignored. For example, D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200
  // = U+1F600.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t u = uint32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
    // A high surrogate with no low one after it reaches appendUtf8 on its own, which drops it.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      uint32_t lo = uint32_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u);
  }
}

uint32_t nextUtf8(std::string_view s, size_t& pos) {
  // pos must be below s.size().
  uint8_t b = uint8_t(s[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  // A continuation byte (0x80..0xBF) as the lead gives len 0, and leads above 0xF4 would exceed
  // U+10FFFF.
  int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  // For example, the truncated "\xE2\x80" yields U+FFFD for the lead, then U+FFFD again for the
  // lone continuation byte.
  if (len == 0 || b > 0xF4 || pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // 0x7F >> len keeps the lead's payload bits: 5 for two bytes, 4 for three, 3 for four.
  uint32_t cp = b & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    uint8_t c = uint8_t(s[pos + i]);
    // A bad continuation steps past the lead only, so the byte that broke the sequence is read
    // again as the next lead.
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = cp << 6 | (c & 0x3F);
  }
  pos += len;
  return cp;
}

}  // namespace pdf
