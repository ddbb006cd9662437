/*
 * Maps CIDs of the character collections to Unicode text and back, and gives the codespaces of
 * predefined CMaps. Text for a CID comes first from a per-collection list of multi-character
 * sequences. Failing that, it comes from a code-point table that is decoded from base64 run data
 * the first time that collection is used. The reverse lookup uses the same decoded table, sorted
 * by code point with the lowest CID kept. Predefined CMaps are found by binary search over a table
 * sorted by name.
 */
#include "pdf/fonts/cid_collections.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "pdf/fonts/unicode_text.h"

namespace pdf {
namespace {

// A CID whose text is a whole UTF-8 string rather than one code point; appendCollectionText
// searches these with lower_bound, so each collection's list must be sorted by cid.
struct CidSequence {
  uint32_t cid;
  const char* text;
};

// ordering is matched exactly by collectionIndex; cidCount sizes the decoded table, and run data
// reaching past it is cut off.
struct CidCollection {
  const char* ordering;
  const char* runs;  // base64
  uint32_t cidCount;
  const CidSequence* sequences;
  size_t sequenceCount;
};

// kPredefined is binary-searched by name, so its entries must be sorted in std::string_view byte
// order.
struct PredefinedCMap {
  const char* name;
  const char* ordering;
  const char* codespaces;
  bool vertical;
};

#include "pdf/fonts/cid_unicode_data.inc"

// Sizes the once-flag and table arrays; valid collection indices run from 0 to kCollectionCount -
// 1.
constexpr size_t kCollectionCount = sizeof(kCollections) / sizeof(kCollections[0]);

struct Decoded {
  std::vector<uint32_t> text;                         // code point per CID, 0 when none
  std::vector<std::pair<uint32_t, uint32_t>> byText;  // (code point, lowest CID), sorted
};

// Takes 6 bits per alphabet character and emits a byte whenever 8 are pending: four characters
// give three bytes, and two give one byte with 4 bits dropped. Anything else, such as '=' padding
// or white space, is skipped.
std::vector<uint8_t> fromBase64(std::string_view s) {
  std::vector<uint8_t> out;
  out.reserve(s.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (v < 0) continue;
    // Older bits overflow out of the unsigned 32-bit accumulator, which is defined behaviour;
    // bytes are taken only from the lowest bits.
    acc = acc << 6 | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Takes the 8 bits just above the bits still pending; the uint8_t cast drops everything
      // higher.
      out.push_back(uint8_t(acc >> bits));
    }
  }
  return out;
}

// Undoes the generator's coding: varint(n << 1 | 1) skips n CIDs; varint(n << 1)
// and a zigzag delta from the previous run's end give n counting-up values.
Decoded decode(const CidCollection& c) {
  std::vector<uint8_t> data = fromBase64(c.runs);
  Decoded d;
  // Every CID starts at 0 (no text), so CIDs skipped or never reached by a run keep no text.
  d.text.assign(c.cidCount, 0);
  size_t pos = 0;
  // Little-endian base-128, with the high bit meaning more bytes follow. It stops at the end of
  // data or after 5 bytes, so truncated data yields a partial value instead of reading past the
  // end.
  auto varint = [&] {
    uint64_t v = 0;
    for (int shift = 0; pos < data.size() && shift < 35; shift += 7) {
      uint8_t b = data[pos++];
      v |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    return v;
  };
  uint32_t cid = 0;
  int64_t prev = 0;
  while (pos < data.size() && cid < c.cidCount) {
    uint64_t head = varint();
    uint64_t n = head >> 1;
    // Odd head: skip n CIDs, leaving them at 0; a head of 7 skips 3.
    if (head & 1) {
      cid += uint32_t(n);
      continue;
    }
    uint64_t z = varint();
    // Zigzag delta: z = 0, 1, 2, 3 mean 0, -1, +1, -2. If the previous run ended at 0x41, z = 2
    // starts this run at 0x42.
    int64_t value = prev + ((z & 1) ? -int64_t((z + 1) >> 1) : int64_t(z >> 1));
    for (uint64_t i = 0; i < n && cid < c.cidCount; ++i) d.text[cid++] = uint32_t(value + int64_t(i));
    // The next delta is measured from this run's last value, even when the cidCount clamp stopped
    // the loop early.
    prev = value + int64_t(n) - 1;
  }
  // Sorting the (code point, CID) pairs, then keeping the first of each code point, leaves exactly
  // one entry per code point: its lowest CID.
  for (uint32_t i = 0; i < c.cidCount; ++i)
    if (d.text[i]) d.byText.push_back({d.text[i], i});
  std::sort(d.byText.begin(), d.byText.end());
  d.byText.erase(
      std::unique(d.byText.begin(), d.byText.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
      d.byText.end());
  return d;
}

// call_once makes concurrent first callers wait for a single decode. The tables are function-local
// statics, so the returned reference stays valid. Callers must range-check the collection index
// first.
const Decoded& decoded(int collection) {
  static std::array<std::once_flag, kCollectionCount> once;
  static std::array<Decoded, kCollectionCount> tables;
  std::call_once(once[size_t(collection)],
                 [collection] { tables[size_t(collection)] = decode(kCollections[collection]); });
  return tables[size_t(collection)];
}

}  // namespace

int collectionIndex(std::string_view ordering) {
  for (size_t i = 0; i < kCollectionCount; ++i)
    if (ordering == kCollections[i].ordering) return int(i);
  return -1;
}

// Sequences take precedence over the decoded table, so multi-character CIDs win. A CID past
// cidCount, or one whose entry is 0, returns false and appends nothing.
bool appendCollectionText(int collection, uint32_t cid, std::string& out) {
  if (collection < 0 || size_t(collection) >= kCollectionCount) return false;
  const CidCollection& c = kCollections[collection];
  const CidSequence* end = c.sequences + c.sequenceCount;
  const CidSequence* seq =
      std::lower_bound(c.sequences, end, cid, [](const CidSequence& s, uint32_t v) { return s.cid < v; });
  if (seq != end && seq->cid == cid) {
    out += seq->text;
    return true;
  }
  const Decoded& d = decoded(collection);
  if (cid >= d.text.size() || !d.text[cid]) return false;
  appendUtf8(out, d.text[cid]);
  return true;
}

std::optional<uint32_t> collectionCid(int collection, uint32_t codePoint) {
  if (collection < 0 || size_t(collection) >= kCollectionCount) return std::nullopt;
  const Decoded& d = decoded(collection);
  // Searching with CID 0 lands on the first pair for that code point, the only one left after
  // deduplication.
  auto it = std::lower_bound(d.byText.begin(), d.byText.end(), std::pair<uint32_t, uint32_t>{codePoint, 0});
  if (it == d.byText.end() || it->first != codePoint) return std::nullopt;
  return it->second;
}

std::optional<PredefinedCMapInfo> findPredefinedCMap(std::string_view name) {
  const PredefinedCMap* end = kPredefined + sizeof(kPredefined) / sizeof(kPredefined[0]);
  const PredefinedCMap* it = std::lower_bound(
      kPredefined, end, name, [](const PredefinedCMap& p, std::string_view n) { return std::string_view(p.name) < n; });
  // The lower_bound result is only the first name not less than the one sought, so an exact
  // comparison is still needed.
  if (it == end || name != it->name) return std::nullopt;
  return PredefinedCMapInfo{it->ordering, it->codespaces, it->vertical};
}

}  // namespace pdf
