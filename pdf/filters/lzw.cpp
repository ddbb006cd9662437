// LZWDecode: 9- to 12-bit codes, most significant bit first, 256 clearing
// the table and 257 ending the data.
#include <cstdint>
#include <vector>

#include "pdf/filters/bounded_output.h"
#include "pdf/filters/codecs.h"

namespace pdf {

std::string lzwDecode(std::string_view data, bool earlyChange, size_t maxBytes) {
  constexpr uint32_t kClear = 256, kEnd = 257, kFirst = 258, kTableSize = 4096;
  // Every table string is a run of the output itself: a new entry is the
  // previous string plus the first byte of the one that follows it, and that
  // byte is written right after the previous string.
  struct Run {
    size_t pos;
    uint32_t len;
  };
  std::vector<Run> table(kTableSize);
  BoundedOutput out(maxBytes, data.size() * 3);
  uint32_t width = 9, next = kFirst;
  bool havePrev = false;
  Run prev{};
  uint32_t bits = 0, nbits = 0;
  for (size_t i = 0;;) {
    while (nbits < width && i < data.size()) {
      bits = (bits << 8) | uint8_t(data[i++]);
      nbits += 8;
    }
    if (nbits < width) break;  // the data ends without an end code
    uint32_t code = (bits >> (nbits - width)) & ((1u << width) - 1);
    nbits -= width;
    if (code == kClear) {
      width = 9;
      next = kFirst;
      havePrev = false;
      continue;
    }
    if (code == kEnd) break;
    Run cur{out.size(), 0};
    if (code < 256) {
      out.push(char(code));
      cur.len = 1;
    } else if (code < next && code >= kFirst) {
      out.repeat(table[code].pos, table[code].len);
      cur.len = table[code].len;
    } else if (code == next && havePrev) {
      out.repeat(prev.pos, prev.len);
      out.push(out[prev.pos]);
      cur.len = prev.len + 1;
    } else {
      break;  // a code not yet defined: the data is damaged
    }
    // A full table stays as it is until the next clear code.
    if (havePrev && next < kTableSize) table[next++] = {prev.pos, prev.len + 1};
    if (next + (earlyChange ? 1 : 0) >= (1u << width) && width < 12) ++width;
    prev = cur;
    havePrev = true;
  }
  return out.take();
}

}  // namespace pdf
