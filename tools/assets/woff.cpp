/*
 * Converts sfnt bytes to WOFF 1.0. sfntToWoff reads the table directory, checks that each table
 * lies inside the input and sorts the tables by tag. It then writes a zero-filled header and
 * directory, followed by each table, deflated or stored and padded to 4 bytes. The header fields
 * are written last, once the total size is known.
 */
#include "tools/assets/woff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pdf/filters/filters.h"

namespace varnolt::assets {
namespace {

constexpr size_t kWoffHeader = 44, kWoffEntry = 20, kSfntHeader = 12, kSfntEntry = 16;
constexpr int kDeflateLevel = 9;  // written once at build time, read by every visitor

uint32_t read32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}
uint16_t read16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }

void put32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = char(v >> (24 - 8 * i));
}
void put16(std::string& out, size_t at, uint16_t v) {
  out[at] = char(v >> 8);
  out[at + 1] = char(v);
}
// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t pad4(size_t n) { return (n + 3) & ~size_t(3); }

struct Table {
  std::string_view tag;
  uint32_t checksum;
  std::string_view data;
};

}  // namespace

std::string sfntToWoff(std::string_view sfnt) {
  if (sfnt.size() < kSfntHeader) throw std::runtime_error("not an sfnt font: too short");
  const uint16_t numTables = read16(sfnt, 4);
  if (numTables == 0 || sfnt.size() < kSfntHeader + kSfntEntry * numTables)
    throw std::runtime_error("not an sfnt font: no table directory");
  std::vector<Table> tables;
  for (uint16_t i = 0; i < numTables; ++i) {
    size_t rec = kSfntHeader + kSfntEntry * i;
    uint32_t offset = read32(sfnt, rec + 8), length = read32(sfnt, rec + 12);
    // Comparing length with size - offset, after checking offset, avoids the wrap-around that
    // offset + length could cause.
    if (offset > sfnt.size() || length > sfnt.size() - offset)
      throw std::runtime_error("not an sfnt font: a table reaches past the end");
    tables.push_back({sfnt.substr(rec, 4), read32(sfnt, rec + 4), sfnt.substr(offset, length)});
  }
  // A WOFF directory is sorted by tag, as the sfnt's should be already.
  std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });

  // The zero fill keeps every header field not written below at zero, such as the metadata and
  // private block offsets.
  std::string out(kWoffHeader + kWoffEntry * numTables, '\0');
  size_t sfntSize = kSfntHeader + kSfntEntry * numTables;
  for (size_t i = 0; i < tables.size(); ++i) {
    const Table& t = tables[i];
    std::string packed = pdf::deflate(t.data, kDeflateLevel);
    // WOFF readers treat a table whose stored length equals its original length as uncompressed,
    // so any result that is not strictly smaller is replaced by the raw bytes.
    if (packed.size() >= t.data.size()) packed = std::string(t.data);  // stored as it is
    size_t rec = kWoffHeader + kWoffEntry * i;
    out.replace(rec, 4, t.tag);
    put32(out, rec + 4, uint32_t(out.size()));
    put32(out, rec + 8, uint32_t(packed.size()));
    put32(out, rec + 12, uint32_t(t.data.size()));
    put32(out, rec + 16, t.checksum);
    out += packed;
    out.resize(pad4(out.size()), '\0');
    // Totals the size of the decoded font: 12 bytes plus 16 per table, plus each table padded to 4
    // bytes. One 4-byte table gives 32.
    sfntSize += pad4(t.data.size());
  }
  out.replace(0, 4, "wOFF");
  out.replace(4, 4, sfnt.substr(0, 4));  // the flavour: the sfnt's version tag
  put32(out, 8, uint32_t(out.size()));
  put16(out, 12, numTables);
  put32(out, 16, uint32_t(sfntSize));
  put16(out, 20, 1);  // font version 1.0; no metadata, no private block
  return out;
}

}  // namespace varnolt::assets
