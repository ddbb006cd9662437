/*
 * Reads the parts of embedded font programs that text extraction uses: a Type 1 program's
 * cleartext /Encoding array, a CFF font's charset, glyph names and built-in encoding, and a
 * TrueType or OpenType font's character maps and 'post' glyph names. All binary reads go through
 * Reader, whose out-of-range reads yield zero or an empty view instead of failing, so each parser
 * can walk damaged data and keep what it could read. The format 4 and 12 cmap walks share one step
 * budget across a font's subtables.
 */
#include "pdf/fonts/font_program.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "pdf/fonts/encodings.h"

namespace pdf {
namespace {

// Bounds-checked big-endian reads over a program's bytes.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  // Compares n with the bytes left after pos, so pos + n is never computed and cannot wrap;
  // has(size(), 0) is true.
  bool has(size_t pos, size_t n) const { return pos <= s_.size() && n <= s_.size() - pos; }
  // Past the end this yields 0, and wider reads inherit that per byte: u16 at the last byte gives
  // that byte shifted left by 8.
  uint32_t u8(size_t pos) const { return has(pos, 1) ? uint8_t(s_[pos]) : 0; }
  uint32_t u16(size_t pos) const { return u8(pos) << 8 | u8(pos + 1); }
  uint32_t u32(size_t pos) const { return u16(pos) << 16 | u16(pos + 2); }
  uint32_t uN(size_t pos, int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | u8(pos + i);
    return v;
  }
  std::string_view bytes(size_t pos, size_t n) const { return has(pos, n) ? s_.substr(pos, n) : std::string_view(); }
  size_t size() const { return s_.size(); }

 private:
  std::string_view s_;
};

// Glyph ids must fit the uint16_t values of the cmap maps, and charsets are read for at most this
// many glyphs.
constexpr size_t kMaxGlyphs = 65536;

// ---- Type 1 ----

std::string_view clearText(std::string_view program) {
  // Only the text before "eexec" is plain; the rest is encrypted, so a dup entry written after it
  // is not seen.
  size_t eexec = program.find("eexec");
  return eexec == std::string_view::npos ? program : program.substr(0, eexec);
}

// ---- CFF ----

struct Index {
  std::vector<std::pair<size_t, size_t>> items;  // offset, length
  size_t end = 0;                                // first byte after the index
};

// A CFF INDEX is a 2-byte count, a 1-byte offset size, count + 1 offsets and the data they point
// into. Offsets are 1-based from the byte before the data. Fails when the offsets or any item lie
// outside the program or an offset decreases, and sets end so the next INDEX can be read from
// there.
bool readIndex(const Reader& r, size_t pos, Index& index) {
  uint32_t count = r.u16(pos);
  if (!r.has(pos, 2)) return false;
  if (count == 0) {
    index.end = pos + 2;
    return true;
  }
  int offSize = int(r.u8(pos + 2));
  if (offSize < 1 || offSize > 4) return false;
  size_t offsets = pos + 3;
  // Example: a Name INDEX at 4 with count 1 and offSize 1 has offsets at 7 and 8, so dataBase is 7
  // + 2 - 1 = 8; offsets 1 and 2 give one item at 9 of length 1, and end is 10.
  size_t dataBase = offsets + size_t(count + 1) * offSize - 1;
  if (!r.has(offsets, size_t(count + 1) * offSize)) return false;
  uint32_t prev = r.uN(offsets, offSize);
  for (uint32_t i = 1; i <= count; ++i) {
    uint32_t off = r.uN(offsets + size_t(i) * offSize, offSize);
    if (off < prev || !r.has(dataBase + prev, off - prev)) return false;
    index.items.push_back({dataBase + prev, off - prev});
    prev = off;
  }
  index.end = dataBase + prev;
  return true;
}

struct TopDict {
  // Offsets from the program start; charset and encoding 0 select the predefined ISOAdobe charset
  // and Standard encoding, and charStrings -1 marks that operator as absent.
  int64_t charset = 0, encoding = 0, charStrings = -1;
  bool ros = false;
};

// Keeps only the charset (15), Encoding (16) and CharStrings (17) offsets, and whether ROS (escape
// 12 30) is present, which marks a CID-keyed font. Each operator takes the last operand pushed, or
// 0 when there is none, and clears the stack.
TopDict readTopDict(const Reader& r, size_t pos, size_t len) {
  TopDict dict;
  std::vector<double> operands;
  size_t end = pos + len;
  while (pos < end) {
    uint32_t b = r.u8(pos);
    // Bytes 0 to 21 are operators; 12 escapes to a two-byte operator, stored as 1200 plus its
    // second byte.
    if (b <= 21) {
      uint32_t op = b;
      ++pos;
      if (b == 12) op = 1200 + r.u8(pos++);
      int64_t v = operands.empty() ? 0 : int64_t(operands.back());
      if (op == 15) dict.charset = v;
      else if (op == 16) dict.encoding = v;
      else if (op == 17) dict.charStrings = v;
      else if (op == 1230) dict.ros = true;
      operands.clear();
    } else if (b == 28) {
      operands.push_back(int16_t(r.u16(pos + 1)));
      pos += 3;
    } else if (b == 29) {
      operands.push_back(int32_t(r.u32(pos + 1)));
      pos += 5;
    } else if (b == 30) {
      // A real: skip its nibbles; no operator that matters here takes one.
      ++pos;
      while (pos < end) {
        uint32_t n = r.u8(pos++);
        if ((n & 0x0F) == 0x0F || (n >> 4) == 0x0F) break;
      }
      // A placeholder keeps the operand count in step for the operator that follows.
      operands.push_back(0);
    } else if (b >= 32 && b <= 246) {
      // One-byte integers: 139 is 0, 32 is -107 and 246 is 107.
      operands.push_back(int(b) - 139);
      ++pos;
    } else if (b >= 247 && b <= 250) {
      // Two-byte integers: 247 followed by 0 is 108, and 250 followed by 255 is 3 × 256 + 255 +
      // 108 = 1131; 251 to 254 mirror these as negatives.
      operands.push_back((int(b) - 247) * 256 + int(r.u8(pos + 1)) + 108);
      pos += 2;
    } else if (b >= 251 && b <= 254) {
      operands.push_back(-(int(b) - 251) * 256 - int(r.u8(pos + 1)) - 108);
      pos += 2;
    } else {
      ++pos;
    }
    // 48 is the most operands a DICT operator takes, so the stack stays bounded when operators are
    // missing.
    if (operands.size() > 48) operands.clear();
  }
  return dict;
}

// SIDs that cffStandardString does not serve index the String INDEX from 391, so SID 391 is its
// first item. A SID below 391 wraps to a huge index, and it yields the empty name, as does a SID
// past the INDEX.
std::string sidName(const Reader& r, const Index& strings, uint32_t sid) {
  if (const char* standard = cffStandardString(int(sid))) return standard;
  size_t i = sid - 391;
  if (i < strings.items.size()) return std::string(r.bytes(strings.items[i].first, strings.items[i].second));
  return {};
}

// ---- TrueType ----

// Reads one cmap subtable; `steps` bounds the codes a hostile font makes us
// walk over all its subtables.
void readCmapSubtable(const Reader& r, size_t pos, std::unordered_map<uint32_t, uint16_t>& map, size_t& steps) {
  // Each code visited uses one unit of the shared budget; once it reaches 0, every remaining range
  // loop stops.
  auto step = [&steps] { return steps > 0 && steps-- > 0; };
  uint32_t format = r.u16(pos);
  // Format 0 is a 256-byte glyph array after a 6-byte header; glyph 0 means unmapped and is not
  // stored, here or in any format.
  if (format == 0) {
    for (uint32_t c = 0; c < 256; ++c)
      if (uint32_t g = r.u8(pos + 6 + c)) map.emplace(c, uint16_t(g));
  } else if (format == 4) {
    // segCount is stored doubled, so s steps by 2 as a byte offset into four parallel arrays: end
    // codes from byte 14, a 2-byte pad, then start codes, deltas and range offsets.
    uint32_t segX2 = r.u16(pos + 6);
    size_t ends = pos + 14, starts = ends + segX2 + 2, deltas = starts + segX2, rangeOffsets = deltas + segX2;
    for (uint32_t s = 0; s < segX2; s += 2) {
      uint32_t end = r.u16(ends + s), start = r.u16(starts + s);
      uint32_t delta = r.u16(deltas + s), ro = r.u16(rangeOffsets + s);
      if (start > end) continue;
      for (uint32_t c = start; c <= end && c != 0xFFFF && step(); ++c) {
        uint32_t g;
        if (ro == 0) {
          // Example: a segment 0xF041 to 0xF043 with delta 0x0FC0 maps 0xF042 to (0xF042 + 0x0FC0)
          // & 0xFFFF = 2.
          g = (c + delta) & 0xFFFF;
        } else {
          // A nonzero range offset counts bytes from this segment's own range-offset entry to its
          // glyph array, which is indexed by the code's distance from start.
          size_t at = rangeOffsets + s + ro + 2 * size_t(c - start);
          if (!r.has(at, 2)) break;
          g = r.u16(at);
          if (g) g = (g + delta) & 0xFFFF;
        }
        // emplace keeps the first mapping of a code, so overlapping segments cannot replace it.
        if (g) map.emplace(c, uint16_t(g));
      }
    }
  } else if (format == 6) {
    uint32_t first = r.u16(pos + 6), count = r.u16(pos + 8);
    for (uint32_t i = 0; i < count && r.has(pos + 10 + 2 * i, 2); ++i)
      if (uint32_t g = r.u16(pos + 10 + 2 * i)) map.emplace(first + i, uint16_t(g));
  } else if (format == 12) {
    uint32_t groups = r.u32(pos + 12);
    for (uint32_t i = 0; i < groups && r.has(pos + 16 + 12 * size_t(i), 12); ++i) {
      size_t g = pos + 16 + 12 * size_t(i);
      uint32_t start = r.u32(g), end = r.u32(g + 4), gid = r.u32(g + 8);
      // Reversed groups and groups wider than kMaxGlyphs codes are skipped; glyph ids from
      // kMaxGlyphs up would not fit uint16_t and are dropped.
      if (end < start || end - start > kMaxGlyphs) continue;
      for (uint32_t c = start; c <= end && step(); ++c)
        if (gid + (c - start) < kMaxGlyphs) map.emplace(c, uint16_t(gid + (c - start)));
    }
  }
}

}  // namespace

// Collects `dup <code> /<name> put` entries up to the first " def" after /Encoding. Codes without
// an entry stay empty.
std::optional<std::array<std::string, 256>> type1Encoding(std::string_view program) {
  std::string_view text = clearText(program);
  size_t at = text.find("/Encoding");
  if (at == std::string_view::npos) return std::nullopt;
  text = text.substr(at + 9);
  size_t first = text.find_first_not_of(" \t\r\n");
  // 16 is the length of "StandardEncoding"; a font naming it has no table of its own.
  if (first == std::string_view::npos || text.substr(first, 16) == "StandardEncoding") return std::nullopt;
  std::array<std::string, 256> names;
  bool any = false;
  size_t stop = text.find(" def");  // "readonly def" ends the array
  std::string_view body = text.substr(0, stop);
  for (size_t p = body.find("dup "); p != std::string_view::npos; p = body.find("dup ", p + 4)) {
    // The code is read within the view: the program is not NUL-terminated.
    size_t q = p + 4;
    int code = 0;
    size_t digits = 0;
    // Accumulation stops once code passes 255, so a long number cannot overflow:
    // 99999999999999999999 stops at 999, and the entry is skipped.
    while (q < body.size() && body[q] >= '0' && body[q] <= '9' && code <= 255) {
      code = code * 10 + (body[q++] - '0');
      ++digits;
    }
    if (digits == 0 || code > 255) continue;
    while (q < body.size() && std::isspace(uint8_t(body[q]))) ++q;
    if (q >= body.size() || body[q] != '/') continue;
    // The name ends at whitespace, at a PostScript delimiter or at the end of the array text.
    size_t nameEnd = body.find_first_of(" \t\r\n/[]()<>{}", q + 1);
    if (nameEnd == std::string_view::npos) nameEnd = body.size();
    names[size_t(code)] = std::string(body.substr(q + 1, nameEnd - q - 1));
    any = true;
  }
  if (!any) return std::nullopt;
  return names;
}

// The Name, Top DICT, String and Global Subr INDEXes are read in file order because each starts
// where the previous one ends. Only the first Top DICT is used. The CharStrings INDEX gives the
// glyph count, capped at kMaxGlyphs, and a program without it is rejected.
std::optional<CffProgram> parseCff(std::string_view program) {
  Reader r(program);
  // Byte 0 is the major version and must be 1; byte 2 is the header size, which is where the Name
  // INDEX starts.
  if (r.size() < 4 || r.u8(0) != 1) return std::nullopt;
  Index names, tops, strings, gsubrs, charStrings;
  if (!readIndex(r, r.u8(2), names) || !readIndex(r, names.end, tops) || tops.items.empty() ||
      !readIndex(r, tops.end, strings) || !readIndex(r, strings.end, gsubrs))
    return std::nullopt;
  TopDict top = readTopDict(r, tops.items[0].first, tops.items[0].second);
  if (top.charStrings <= 0 || !readIndex(r, size_t(top.charStrings), charStrings)) return std::nullopt;
  size_t glyphs = std::min(charStrings.items.size(), kMaxGlyphs);

  CffProgram cff;
  cff.cidKeyed = top.ros;
  // Charset: the SID (or CID) of every glyph after .notdef.
  std::vector<uint32_t> sids(glyphs, 0);
  // In the predefined ISOAdobe charset, glyph g has SID g for g up to 228.
  if (top.charset == 0) {
    for (size_t g = 1; g < glyphs && g <= 228; ++g) sids[g] = uint32_t(g);  // ISOAdobe
  } else if (top.charset > 2) {
    size_t pos = size_t(top.charset);
    uint32_t format = r.u8(pos++);
    size_t g = 1;
    // Format 0 lists one 2-byte SID per glyph. Formats 1 and 2 list ranges: a first SID and a
    // count of further glyphs, 1 or 2 bytes wide. Example: a format 1 entry 34, 2 gives the next
    // three glyphs SIDs 34, 35 and 36.
    if (format == 0) {
      for (; g < glyphs && r.has(pos, 2); ++g, pos += 2) sids[g] = r.u16(pos);
    } else if (format == 1 || format == 2) {
      while (g < glyphs && r.has(pos, format == 1 ? 3 : 4)) {
        uint32_t sid = r.u16(pos);
        uint32_t left = format == 1 ? r.u8(pos + 2) : r.u16(pos + 2);
        pos += format == 1 ? 3 : 4;
        for (uint32_t i = 0; i <= left && g < glyphs; ++i) sids[g++] = sid + i;
      }
    }
  }
  // In a CID-keyed font the charset holds CIDs, so they are returned as they are, with no glyph
  // names or encoding.
  if (cff.cidKeyed) {
    cff.cids = std::move(sids);
    return cff;
  }
  cff.glyphNames.resize(glyphs);
  for (size_t g = 0; g < glyphs; ++g) cff.glyphNames[g] = g == 0 ? ".notdef" : sidName(r, strings, sids[g]);

  if (top.encoding == 0) {
    const char* const* standard = encodingNames(BaseEncoding::Standard);
    for (int c = 0; c < 256; ++c)
      if (standard[c]) cff.encoding[c] = standard[c];
  } else if (top.encoding > 1) {
    size_t pos = size_t(top.encoding);
    uint32_t format = r.u8(pos++);
    size_t g = 1;
    // The low 7 bits pick the format. Format 0 lists one code per glyph from glyph 1 on; format 1
    // lists ranges of a first code and a count of further codes. Example: format 0 with codes 0x41
    // and 0x42 gives them glyphs 1 and 2.
    if ((format & 0x7F) == 0) {
      uint32_t n = r.u8(pos++);
      for (uint32_t i = 0; i < n && g < glyphs; ++i, ++g) cff.encoding[r.u8(pos++)] = cff.glyphNames[g];
    } else if ((format & 0x7F) == 1) {
      uint32_t n = r.u8(pos++);
      for (uint32_t i = 0; i < n; ++i, pos += 2) {
        uint32_t first = r.u8(pos), left = r.u8(pos + 1);
        for (uint32_t c = first; c <= first + left && c < 256 && g < glyphs; ++c) cff.encoding[c] = cff.glyphNames[g++];
      }
    }
    // Bit 0x80 adds supplements: 3-byte entries of a code and a SID that give extra codes to named
    // glyphs.
    if (format & 0x80) {
      uint32_t n = r.u8(pos++);
      for (uint32_t i = 0; i < n && r.has(pos, 3); ++i, pos += 3)
        cff.encoding[r.u8(pos)] = sidName(r, strings, r.u16(pos + 1));
    }
  }
  return cff;
}

std::optional<TrueTypeProgram> parseTrueType(std::string_view program) {
  Reader r(program);
  uint32_t version = r.u32(0);
  if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */)
    return std::nullopt;
  TrueTypeProgram tt;
  uint32_t numTables = r.u16(4);
  size_t cmap = 0, post = 0, postLen = 0;
  // Table records start at 12 and are 16 bytes each: tag, checksum, offset and length. An offset
  // of 0 stands for a table that is not found.
  for (uint32_t i = 0; i < numTables && r.has(12 + 16 * size_t(i), 16); ++i) {
    size_t rec = 12 + 16 * size_t(i);
    std::string_view tag = r.bytes(rec, 4);
    if (tag == "cmap") cmap = r.u32(rec + 8);
    if (tag == "post") {
      post = r.u32(rec + 8);
      postLen = r.u32(rec + 12);
    }
  }
  if (cmap) {
    // One budget of 2^18 codes spans all cmap subtables, so wide ranges cannot make parsing walk
    // billions of codes.
    size_t steps = size_t(1) << 18;
    uint32_t count = r.u16(cmap + 2);
    for (uint32_t i = 0; i < count && r.has(cmap + 4 + 8 * size_t(i), 8); ++i) {
      size_t rec = cmap + 4 + 8 * size_t(i);
      uint32_t platform = r.u16(rec), encoding = r.u16(rec + 2);
      size_t at = cmap + r.u32(rec + 4);
      if (!r.has(at, 4)) continue;
      // The first subtable of each kind that maps anything is the one used.
      std::unordered_map<uint32_t, uint16_t>* map = nullptr;
      // Platform 0 and Windows (3,1) or (3,10) feed the Unicode map, (3,0) feeds the symbol map
      // and (1,0) the Mac map; other subtables are ignored.
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) map = &tt.unicode;
      else if (platform == 3 && encoding == 0) map = &tt.symbol;
      else if (platform == 1 && encoding == 0) map = &tt.mac;
      // A map that is already filled skips later subtables of its kind; one that stayed empty lets
      // the next one try.
      if (map && map->empty()) readCmapSubtable(r, at, *map, steps);
    }
  }
  // Post format 2 holds the glyph count at 32, one 2-byte name index per glyph, and then Pascal
  // strings.
  if (post && r.u32(post) == 0x00020000 && r.has(post, postLen)) {
    uint32_t n = r.u16(post + 32);
    size_t names = post + 34 + 2 * size_t(n);
    std::vector<std::string> extra;
    for (size_t p = names; p < post + postLen && r.has(p, 1);) {
      uint32_t len = r.u8(p);
      extra.emplace_back(r.bytes(p + 1, len));
      p += 1 + len;
    }
    tt.postNames.resize(n);
    for (uint32_t g = 0; g < n; ++g) {
      // Indexes from 258 up select the Pascal strings in order, so 259 is the second; an index
      // that matches neither kind of name leaves the name empty.
      uint32_t index = r.u16(post + 34 + 2 * size_t(g));
      if (const char* mac = macGlyphName(int(index))) tt.postNames[g] = mac;
      else if (index - 258 < extra.size()) tt.postNames[g] = extra[index - 258];
    }
  }
  return tt;
}

// Inverts the Unicode cmap into a vector sized to the highest mapped glyph plus one. When several
// code points share a glyph, the lowest wins, so the result does not depend on the map's order:
// 0x41 and 0x391 both on glyph 5 give 0x41.
std::vector<uint32_t> TrueTypeProgram::unicodeOfGlyph() const {
  std::vector<uint32_t> out;
  for (const auto& [cp, gid] : unicode) {
    if (gid >= out.size()) out.resize(size_t(gid) + 1, 0);
    if (out[gid] == 0 || cp < out[gid]) out[gid] = cp;
  }
  return out;
}

}  // namespace pdf
