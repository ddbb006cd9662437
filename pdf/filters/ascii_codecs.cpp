// ASCII85Decode and ASCIIHexDecode. White space is skipped anywhere; a
// character foreign to the encoding ends the data as its end marker does.
#include <cstdint>

#include "pdf/filters/bounded_output.h"
#include "pdf/filters/codecs.h"

namespace pdf {
namespace {

bool isPdfWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

}  // namespace

std::string ascii85Decode(std::string_view data, size_t maxBytes) {
  BoundedOutput out(maxBytes, data.size());
  size_t i = 0;
  if (data.substr(0, 2) == "<~") i = 2;  // some writers keep the opening marker
  uint32_t group = 0;                    // the digits of the group so far, base 85
  int digits = 0;
  for (; i < data.size(); ++i) {
    char c = data[i];
    if (isPdfWhite(c)) continue;
    if (c == 'z' && digits == 0) {
      out.append("\0\0\0\0", 4);
      continue;
    }
    if (c < '!' || c > 'u') break;  // '~' of the end marker, or damage
    uint64_t value = uint64_t(group) * 85 + uint64_t(c - '!');
    if (value > UINT32_MAX) break;  // no group of five decodes past 2^32 - 1
    group = uint32_t(value);
    if (++digits == 5) {
      char bytes[4] = {char(group >> 24), char(group >> 16), char(group >> 8), char(group)};
      out.append(bytes, 4);
      group = 0;
      digits = 0;
    }
  }
  // A final group of n digits, padded with the highest digit, gives n - 1 bytes.
  if (digits >= 2) {
    uint64_t value = group;
    for (int k = digits; k < 5; ++k) value = value * 85 + 84;
    if (value <= UINT32_MAX) {
      char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
      out.append(bytes, size_t(digits - 1));
    }
  }
  return out.take();
}

std::string asciiHexDecode(std::string_view data, size_t maxBytes) {
  BoundedOutput out(maxBytes, data.size() / 2);
  int high = -1;
  for (char c : data) {
    if (isPdfWhite(c)) continue;
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) break;  // '>' ends the data, and so does damage
    if (high < 0) {
      high = v;
    } else {
      out.push(char(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) out.push(char(high << 4));  // an odd last digit is followed by 0
  return out.take();
}

}  // namespace pdf
