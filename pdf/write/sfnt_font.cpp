/*
 * Loads TrueType fonts for embedding. load checks the four-byte signature and unwraps WOFF through
 * decodeWoff. SfntReader then parses the table directory and the head, maxp, hhea, hmtx, loca,
 * OS/2, post, name and cmap tables into SfntFont's fields, with every read going through Bytes so
 * that running past the data throws AssetError. glyphFor, advance and measure answer from the
 * parsed cmap and advance widths. subset copies a fixed set of tables, keeps the requested glyphs
 * plus the components of composite glyphs, rebuilds glyf and loca with long offsets, and calls
 * assembleSfnt, which decodeWoff also uses to lay out its tables.
 */
#include "pdf/write/sfnt_font.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "pdf/filters/filters.h"
#include "pdf/object/error.h"
#include "pdf/write/asset_error.h"
#include "pdf/write/embedded_font.h"

namespace pdf {

namespace {

constexpr const char* kDamaged = "This font file is damaged and cannot be used.";

// Every structural problem found while reading is reported as this one user-facing AssetError.
[[noreturn]] void damaged() { throw AssetError(kDamaged); }

// Big-endian reads that fail as a damaged font instead of reading past the end.
struct Bytes {
  std::string_view d;
  // The check is written as n > size - at rather than at + n > size so that a huge offset or
  // length cannot overflow the sum.
  void need(size_t at, size_t n) const {
    if (at > d.size() || n > d.size() - at) damaged();
  }
  uint8_t u8(size_t at) const {
    need(at, 1);
    return uint8_t(d[at]);
  }
  uint16_t u16(size_t at) const {
    need(at, 2);
    return uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1]));
  }
  int16_t i16(size_t at) const { return int16_t(u16(at)); }
  // Built from two checked 16-bit reads, so a value cut short at the end still fails as damaged.
  uint32_t u32(size_t at) const { return uint32_t(u16(at)) << 16 | u16(at + 2); }
};

void put16(std::string& out, uint16_t v) {
  out += char(v >> 8);
  out += char(v & 0xFF);
}
void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v >> 16));
  put16(out, uint16_t(v & 0xFFFF));
}
// Overwrites bytes in place; the caller must already have room at `at`.
void set16(std::string& s, size_t at, uint16_t v) {
  s[at] = char(v >> 8);
  s[at + 1] = char(v & 0xFF);
}
void set32(std::string& s, size_t at, uint32_t v) {
  set16(s, at, uint16_t(v >> 16));
  set16(s, at + 2, uint16_t(v & 0xFFFF));
}

// Sums the table as big-endian 32-bit words modulo 2^32, zero-padding the last partial word; for
// example "ab" counts as 0x61620000.
uint32_t tableChecksum(std::string_view t) {
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = v << 8 | (i + k < t.size() ? uint8_t(t[i + k]) : 0);
    sum += v;
  }
  return sum;
}

// An sfnt file from its tables (tag -> data), directory sorted by tag, each
// table 4-byte aligned, checksums and head's checkSumAdjustment set.
std::string assembleSfnt(std::map<std::string, std::string> tables) {
  const uint16_t n = uint16_t(tables.size());
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= n) ++entrySelector;
  const uint16_t searchRange = uint16_t(16u << entrySelector);
  std::string out;
  put32(out, 0x00010000);
  put16(out, n);
  put16(out, searchRange);
  put16(out, entrySelector);
  put16(out, uint16_t(n * 16 - searchRange));
  // Table data starts after the 12-byte header and one 16-byte directory record per table.
  size_t offset = 12 + 16 * size_t(n);
  // head's checkSumAdjustment is zeroed first because the sfnt format computes head's checksum
  // with that field at zero.
  if (auto head = tables.find("head"); head != tables.end() && head->second.size() >= 12) set32(head->second, 8, 0);
  size_t headOffset = 0;
  // std::map iterates in key order, which gives the directory sorted by tag; each tag is expected
  // to be exactly four bytes.
  for (const auto& [tag, data] : tables) {
    out += tag;
    put32(out, tableChecksum(data));
    put32(out, uint32_t(offset));
    put32(out, uint32_t(data.size()));
    if (tag == "head") headOffset = offset;
    // Offsets advance by the length rounded up to a multiple of 4, for example 54 to 56, matching
    // the padding written below.
    offset += (data.size() + 3) & ~size_t(3);
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
  }
  // The whole-file checksum is taken only after all tables are in place, and the adjustment is the
  // constant the sfnt format prescribes minus that sum.
  if (headOffset && out.size() >= headOffset + 12) set32(out, headOffset + 8, 0xB1B0AFBA - tableChecksum(out));
  return out;
}

}  // namespace

// Reads the tables of an sfnt file into a font.
class SfntReader {
 public:
  // The bytes are moved into the font before any view is taken, so every Bytes and substr below
  // points into the font's own storage. Each directory record is range-checked against the file
  // before its table is used.
  static std::shared_ptr<const SfntFont> read(std::string data) {
    std::shared_ptr<SfntFont> font(new SfntFont);
    font->data_ = std::move(data);
    SfntFont& f = *font;
    Bytes b{f.data_};
    const uint16_t numTables = b.u16(4);
    for (uint16_t i = 0; i < numTables; ++i) {
      size_t rec = 12 + 16 * size_t(i);
      b.need(rec, 16);
      SfntFont::Table t{b.u32(rec + 8), b.u32(rec + 12)};
      b.need(t.offset, t.length);
      f.tables_.emplace_back(std::string(f.data_.substr(rec, 4)), t);
    }
    // A minLength of 0 makes the table optional and yields an empty Bytes, whose reads fail as
    // damaged. A required table that is missing throws, and the outline tables get their own
    // message.
    auto table = [&](const char* tag, size_t minLength) -> Bytes {
      for (const auto& [name, t] : f.tables_)
        if (name == tag) {
          if (t.length < minLength) damaged();
          return Bytes{std::string_view(f.data_).substr(t.offset, t.length)};
        }
      if (minLength)
        throw AssetError(std::string(tag) == "glyf" || std::string(tag) == "loca"
                             ? "This font has no TrueType outlines and cannot be embedded."
                             : kDamaged);
      return Bytes{};
    };

    // Each minimum length covers the furthest offset read below, for example hhea's
    // numberOfHMetrics at 34 and head's loca format at 50.
    Bytes head = table("head", 54), maxp = table("maxp", 6), hhea = table("hhea", 36);
    Bytes hmtx = table("hmtx", 0), loca = table("loca", 1), glyf = table("glyf", 0);
    f.unitsPerEm_ = head.u16(18);
    // unitsPerEm outside 16..16384 is treated as damage.
    if (f.unitsPerEm_ < 16 || f.unitsPerEm_ > 16384) damaged();
    f.xMin_ = head.i16(36);
    f.yMin_ = head.i16(38);
    f.xMax_ = head.i16(40);
    f.yMax_ = head.i16(42);
    // A loca format of 1 means 32-bit offsets; anything else means 16-bit offsets stored halved.
    const bool longLoca = head.i16(50) == 1;
    f.numGlyphs_ = maxp.u16(4);
    if (f.numGlyphs_ == 0) damaged();
    f.ascent_ = hhea.i16(4);
    f.descent_ = hhea.i16(6);

    // Clamped to the glyph count; glyphs past this count reuse the last advance in advance().
    const uint16_t hMetrics = std::min(hhea.u16(34), f.numGlyphs_);
    if (hMetrics == 0) damaged();
    f.advances_.resize(hMetrics);
    // Each long metric is 4 bytes with the advance first, hence 4 * g.
    for (uint16_t g = 0; g < hMetrics; ++g) f.advances_[g] = hmtx.u16(4 * size_t(g));

    // numGlyphs + 1 entries, so glyph g spans loca_[g] to loca_[g + 1].
    f.loca_.resize(size_t(f.numGlyphs_) + 1);
    for (size_t g = 0; g <= f.numGlyphs_; ++g) {
      // A short offset stored as 50 means byte 100 of glyf.
      uint32_t off = longLoca ? loca.u32(4 * g) : uint32_t(loca.u16(2 * g)) * 2;
      // Clamping to the size of glyf keeps every later substr of a glyph inside the table.
      f.loca_[g] = std::min<uint32_t>(off, uint32_t(glyf.d.size()));
      if (g && f.loca_[g] < f.loca_[g - 1]) f.loca_[g] = f.loca_[g - 1];  // damaged order: empty glyph
    }

    // The OS/2 weight class is taken from here, and the typo ascender and descender replace the
    // hhea values only when they are non-zero. Cap height is read only from version 2 or later
    // tables at least 90 bytes long.
    if (Bytes os2 = table("OS/2", 0); os2.d.size() >= 78) {
      f.weightClass_ = os2.u16(4);
      f.ascent_ = os2.i16(68) ? os2.i16(68) : f.ascent_;
      f.descent_ = os2.i16(70) ? os2.i16(70) : f.descent_;
      if (os2.u16(0) >= 2 && os2.d.size() >= 90) f.capHeight_ = os2.i16(88);
    }
    // Falls back to 70% of the ascent; for example an ascent of 800 gives 560.
    if (!f.capHeight_) f.capHeight_ = int16_t(f.ascent_ * 7 / 10);
    if (Bytes post = table("post", 0); post.d.size() >= 16) {
      // The italic angle is 16.16 fixed point: 0xFFF40000 is -786432, which divided by 65536 gives
      // -12 degrees.
      f.italicAngle_ = double(int32_t(post.u32(4))) / 65536.0;
      f.fixedPitch_ = post.u32(12) != 0;
    }
    readName(f, table("name", 0));
    readCmap(f, table("cmap", 4));
    return font;
  }

 private:
  // Only name ID 6 records are used. Platform 0 and 3 strings are treated as UTF-16BE and keep
  // only units whose high byte is zero, while other platforms are copied as is. The first
  // non-empty platform 3 string wins; otherwise the last non-empty one found stays.
  static void readName(SfntFont& f, Bytes name) {
    if (name.d.size() < 6) return;
    const uint16_t count = name.u16(2), strings = name.u16(4);
    std::string best;
    for (uint16_t i = 0; i < count; ++i) {
      size_t rec = 6 + 12 * size_t(i);
      if (rec + 12 > name.d.size()) break;
      if (name.u16(rec + 6) != 6) continue;
      const uint16_t platform = name.u16(rec), length = name.u16(rec + 8), offset = name.u16(rec + 10);
      if (size_t(strings) + offset + length > name.d.size()) continue;
      std::string_view raw = name.d.substr(size_t(strings) + offset, length);
      std::string s;
      if (platform == 3 || platform == 0) {
        for (size_t k = 1; k < raw.size(); k += 2)
          if (raw[k - 1] == 0) s += raw[k];
      } else {
        s = std::string(raw);
      }
      if (!s.empty()) {
        best = s;
        if (platform == 3) break;
      }
    }
    std::string clean;
    for (char c : best)
      if (c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%#", c)) clean += c;
    // The name is cut to 63 characters, and an empty result leaves the default name in place.
    if (!clean.empty()) f.postScriptName_ = clean.substr(0, 63);
  }

  // Format 12 (full Unicode) when the font has it, else format 4 (BMP).
  static void readCmap(SfntFont& f, Bytes cmap) {
    // Only Unicode subtables count: platform 0 with any encoding, or platform 3 with encoding 1 or
    // 10. The first subtable of each format is kept, and an offset of 0 means none was found.
    const uint16_t n = cmap.u16(2);
    size_t best12 = 0, best4 = 0;
    for (uint16_t i = 0; i < n; ++i) {
      size_t rec = 4 + 8 * size_t(i);
      const uint16_t platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
      const uint32_t offset = cmap.u32(rec + 4);
      if (offset + 2 > cmap.d.size()) continue;
      const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
      if (!unicode) continue;
      const uint16_t format = cmap.u16(offset);
      if (format == 12 && !best12) best12 = offset;
      if (format == 4 && !best4) best4 = offset;
    }
    std::map<char32_t, uint16_t> map;
    if (best12) {
      // In format 12, numGroups sits at +12 and the 12-byte groups start at +16; the whole group
      // array is bounds-checked before the loop.
      const uint32_t groups = cmap.u32(best12 + 12);
      cmap.need(best12 + 16, size_t(groups) * 12);
      for (uint32_t g = 0; g < groups; ++g) {
        size_t at = best12 + 16 + 12 * size_t(g);
        uint32_t start = cmap.u32(at), end = std::min<uint32_t>(cmap.u32(at + 4), 0x10FFFF);
        uint32_t glyph = cmap.u32(at + 8);
        // A group maps consecutive code points to consecutive glyphs, for example 0x41..0x43 from
        // glyph 36 gives 36, 37 and 38. The mapping stops once a glyph would pass the glyph count,
        // and emplace keeps the first mapping found for a code point.
        for (uint64_t c = start; c <= end && glyph < f.numGlyphs_; ++c, ++glyph)
          map.emplace(char32_t(c), uint16_t(glyph));
      }
    } else if (best4) {
      const size_t segX2 = cmap.u16(best4 + 6);
      // In format 4, endCode starts at +14, startCode follows after a 2-byte reserved pad, and
      // idDelta and idRangeOffset come next, each array segX2 bytes long.
      const size_t ends = best4 + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
      for (size_t s = 0; s < segX2 / 2; ++s) {
        const uint16_t end = cmap.u16(ends + 2 * s), start = cmap.u16(starts + 2 * s);
        const uint16_t delta = cmap.u16(deltas + 2 * s), range = cmap.u16(ranges + 2 * s);
        // Code 0xFFFF is skipped; it is the end marker of the last segment.
        for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
          uint32_t glyph;
          if (range == 0) {
            // The delta is added modulo 65536; for example c = 0x41 with a delta of 0xFFE3 gives
            // glyph 36.
            glyph = (c + delta) & 0xFFFF;
          } else {
            // The range offset is measured in bytes from this segment's own idRangeOffset entry,
            // and 2 * (c - start) steps through the glyph array.
            size_t at = ranges + 2 * s + range + 2 * (c - start);
            if (at + 2 > cmap.d.size()) break;
            glyph = cmap.u16(at);
            if (glyph) glyph = (glyph + delta) & 0xFFFF;
          }
          if (glyph && glyph < f.numGlyphs_) map.emplace(char32_t(c), uint16_t(glyph));
        }
      }
    }
    // std::map yields the pairs sorted by code point, which the binary search in glyphFor relies
    // on.
    f.cmap_.assign(map.begin(), map.end());
  }
};

std::shared_ptr<const SfntFont> SfntFont::load(std::string bytes) {
  // 12 bytes is the size of the sfnt header whose table count read() needs.
  if (bytes.size() < 12) throw AssetError("This file is not a font.");
  std::string_view sig(bytes.data(), 4);
  if (sig == "wOFF") return SfntReader::read(decodeWoff(bytes));
  if (sig == "wOF2") throw AssetError("WOFF2 fonts cannot be embedded; use TrueType or WOFF.");
  if (sig == "OTTO") throw AssetError("This font has no TrueType outlines and cannot be embedded.");
  if (sig != std::string_view("\0\1\0\0", 4) && sig != "true") throw AssetError("This file is not a font.");
  return SfntReader::read(std::move(bytes));
}

uint16_t SfntFont::glyphFor(char32_t codePoint) const {
  // A binary search over cmap_, which is kept sorted by code point; a code point with no entry
  // gives 0.
  auto it = std::lower_bound(cmap_.begin(), cmap_.end(), codePoint,
                             [](const std::pair<char32_t, uint16_t>& e, char32_t c) { return e.first < c; });
  return it != cmap_.end() && it->first == codePoint ? it->second : 0;
}

uint16_t SfntFont::advance(uint16_t glyph) const {
  if (advances_.empty()) return 0;
  return glyph < advances_.size() ? advances_[glyph] : advances_.back();
}

// Font units are summed in 64 bits and then scaled; for example three advances of 500 at size 10
// with 1000 units per em give 15 points.
double SfntFont::measure(std::string_view utf8, double size) const {
  uint64_t units = 0;
  for (char32_t c : decodeUtf8(utf8)) units += advance(glyphFor(c));
  return double(units) * size / unitsPerEm_;
}

std::string SfntFont::subset(const std::set<uint16_t>& glyphs) const {
  std::string_view glyf, data = data_;
  std::map<std::string, std::string> tables;
  for (const auto& [tag, t] : tables_) {
    if (tag == "glyf") glyf = data.substr(t.offset, t.length);
    // What a TrueType rasteriser needs, and the small tables that keep the
    // subset a complete font for any program that opens it on its own.
    if (tag == "head" || tag == "hhea" || tag == "hmtx" || tag == "maxp" || tag == "cvt " || tag == "fpgm" ||
        tag == "prep" || tag == "cmap" || tag == "OS/2" || tag == "post")
      tables[tag] = std::string(data.substr(t.offset, t.length));
  }
  // Composite glyphs bring their components, and those theirs.
  std::set<uint16_t> keep{0};
  std::vector<uint16_t> work(glyphs.begin(), glyphs.end());
  while (!work.empty()) {
    uint16_t g = work.back();
    work.pop_back();
    // The insert check means each glyph is expanded at most once, so components that refer back to
    // an earlier glyph cannot loop.
    if (g >= numGlyphs_ || !keep.insert(g).second) continue;
    Bytes b{glyf.substr(loca_[g], loca_[g + 1] - loca_[g])};
    // A negative contour count at offset 0 marks a composite glyph; its component records start
    // after the 10-byte glyph header.
    if (b.d.size() < 10 || b.i16(0) >= 0) continue;
    size_t at = 10;
    for (int guard = 0; guard < 1024 && at + 4 <= b.d.size(); ++guard) {
      const uint16_t flags = b.u16(at), component = b.u16(at + 2);
      work.push_back(component);
      // Flag 0x1 means word arguments (4 bytes) rather than byte arguments (2). Flags 0x8, 0x40
      // and 0x80 add a scale, an x/y scale or a 2x2 matrix. Flag 0x20 means another component
      // follows, and the guard caps the walk at 1024 records.
      at += 4 + ((flags & 0x1) ? 4 : 2);
      if (flags & 0x8) at += 2;
      else if (flags & 0x40) at += 4;
      else if (flags & 0x80) at += 8;
      if (!(flags & 0x20)) break;
    }
  }
  std::string newGlyf, newLoca;
  // Every glyph keeps its own number. A dropped glyph gets two equal loca offsets, that is, it
  // becomes empty, and each kept glyph is padded to 4 bytes.
  for (uint32_t g = 0; g < numGlyphs_; ++g) {
    put32(newLoca, uint32_t(newGlyf.size()));
    if (keep.count(uint16_t(g))) {
      newGlyf.append(glyf.substr(loca_[g], loca_[g + 1] - loca_[g]));
      newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
    }
  }
  put32(newLoca, uint32_t(newGlyf.size()));
  tables["glyf"] = std::move(newGlyf);
  tables["loca"] = std::move(newLoca);
  // head is present here because read() required it and it is 54 bytes or more; its loca format
  // becomes 1 to match the 32-bit offsets just written.
  set16(tables["head"], 50, 1);  // long loca offsets
  return assembleSfnt(std::move(tables));
}

std::string decodeWoff(std::string_view woff) {
  Bytes b{woff};
  // The WOFF header is 44 bytes and holds the table count at offset 12; each 20-byte directory
  // entry gives the tag, offset, compressed length and original length.
  if (woff.size() < 44 || woff.substr(0, 4) != "wOFF") throw AssetError("This file is not a WOFF font.");
  const uint16_t numTables = b.u16(12);
  std::map<std::string, std::string> tables;
  for (uint16_t i = 0; i < numTables; ++i) {
    size_t rec = 44 + 20 * size_t(i);
    b.need(rec, 20);
    const uint32_t offset = b.u32(rec + 4), compLength = b.u32(rec + 8), origLength = b.u32(rec + 12);
    b.need(offset, compLength);
    std::string_view raw = woff.substr(offset, compLength);
    std::string table;
    // A table is stored compressed only when it is shorter than its original; a failure to
    // inflate, or any result length other than the original, counts as damage.
    if (compLength < origLength) {
      try {
        table = applyFilters(raw, {FilterSpec{"FlateDecode", {}}}, origLength);
      } catch (const Error&) { damaged(); }
    } else {
      table = std::string(raw);
    }
    if (table.size() != origLength) damaged();
    tables[std::string(woff.substr(rec, 4))] = std::move(table);
  }
  // The tables as they were, directory rebuilt; head's checksum adjustment
  // is recomputed, which readers ignore anyway.
  return assembleSfnt(std::move(tables));
}

}  // namespace pdf
