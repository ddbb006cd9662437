// Inflate (RFC 1951), with or without the zlib wrapper (RFC 1950).
//
// Huffman codes are decoded through tables indexed by the next bits of the
// input: a root table resolves codes up to its width in one look-up, longer
// codes go through one sub-table. Damaged input ends decoding but keeps what
// was decoded before it; check sums are not verified, as damaged files often
// carry wrong ones over good data.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pdf/filters/bounded_output.h"
#include "pdf/filters/codecs.h"
#include "pdf/filters/deflate_tables.h"

namespace pdf {
namespace {

// A table entry. `op` says what it is: kLiteral (value is the byte), kBase
// (value is a length or distance base, the low four bits of op the count of
// extra bits), kEnd, kSub (value is the sub-table's offset, the low four bits
// its index width) or 0 for a code the set does not define. `bits` is the
// length of the code, or of its remainder in a sub-table.
struct Entry {
  uint16_t value = 0;
  uint8_t bits = 0;
  uint8_t op = 0;
};
constexpr uint8_t kLiteral = 0x10, kBase = 0x20, kEnd = 0x40, kSub = 0x80;
constexpr int kMaxCodeBits = 15;
constexpr int kLitRootBits = 10, kDistRootBits = 8;
// Each code longer than the root owns at most one sub-table of at most
// 2^(15 - root) entries.
constexpr size_t kLitTableSize = (1u << kLitRootBits) + 288 * (1u << (kMaxCodeBits - kLitRootBits));
constexpr size_t kDistTableSize = (1u << kDistRootBits) + 32 * (1u << (kMaxCodeBits - kDistRootBits));

using namespace deflate_format;

struct SymbolInfo {
  std::array<Entry, 288> lit;
  std::array<Entry, 32> dist;
  std::array<Entry, 19> codeLength;
  SymbolInfo() {
    for (int i = 0; i < 256; ++i) lit[i] = {uint16_t(i), 0, kLiteral};
    lit[256] = {0, 0, kEnd};
    for (int i = 0; i < 29; ++i) lit[257 + i] = {kLengthBase[i], 0, uint8_t(kBase | kLengthExtra[i])};
    for (int i = 0; i < 30; ++i) dist[i] = {kDistBase[i], 0, uint8_t(kBase | kDistExtra[i])};
    for (int i = 0; i < 19; ++i) codeLength[i] = {uint16_t(i), 0, kLiteral};
  }
};
const SymbolInfo& symbols() {
  static const SymbolInfo info;
  return info;
}

uint32_t reverseBits(uint32_t code, int len) {
  uint32_t r = 0;
  for (int i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

// Fills `table` for the code lengths lens[0..n). An incomplete set is
// accepted (its missing codes decode as invalid); an over-subscribed one is
// not.
bool buildTable(const uint8_t* lens, int n, const Entry* info, int rootBits, Entry* table) {
  int count[kMaxCodeBits + 1] = {};
  for (int i = 0; i < n; ++i) count[lens[i]]++;
  count[0] = 0;
  int left = 1;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    left = (left << 1) - count[len];
    if (left < 0) return false;
  }
  uint32_t next[kMaxCodeBits + 2] = {};
  for (int len = 1, code = 0; len <= kMaxCodeBits; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  const uint32_t rootSize = 1u << rootBits, rootMask = rootSize - 1;
  std::fill(table, table + rootSize, Entry{});

  uint32_t rev[288];
  uint8_t subBits[1u << kLitRootBits] = {};  // widest sub-table each root slot needs
  for (int i = 0; i < n; ++i) {
    int len = lens[i];
    if (!len) continue;
    rev[i] = reverseBits(next[len]++, len);
    if (len > rootBits) {
      uint8_t& w = subBits[rev[i] & rootMask];
      w = std::max<uint8_t>(w, uint8_t(len - rootBits));
    }
  }
  uint32_t used = rootSize;
  for (uint32_t slot = 0; slot < rootSize; ++slot) {
    if (!subBits[slot]) continue;
    table[slot] = {uint16_t(used), uint8_t(rootBits), uint8_t(kSub | subBits[slot])};
    std::fill(table + used, table + used + (1u << subBits[slot]), Entry{});
    used += 1u << subBits[slot];
  }
  for (int i = 0; i < n; ++i) {
    int len = lens[i];
    if (!len) continue;
    Entry e = info[i];
    if (len <= rootBits) {
      e.bits = uint8_t(len);
      for (uint32_t k = rev[i]; k < rootSize; k += 1u << len) table[k] = e;
    } else {
      const Entry& sub = table[rev[i] & rootMask];
      uint32_t width = sub.op & 15, step = 1u << (len - rootBits);
      e.bits = uint8_t(len - rootBits);
      for (uint32_t k = rev[i] >> rootBits; k < (1u << width); k += step) table[sub.value + k] = e;
    }
  }
  return true;
}

// Reads the input least significant bit first. Past its end the input reads
// as zero bytes, which are counted so that a symbol taken from them is known
// to be cut off.
class BitReader {
 public:
  BitReader(const uint8_t* p, const uint8_t* end) : start_(p), p_(p), end_(end) {}

  // Afterwards at least 56 bits are buffered.
  void refill() {
    if (end_ - p_ >= 8) {
      uint64_t w = 0;
      for (int i = 7; i >= 0; --i) w = (w << 8) | p_[i];  // compiles to one load
      buf_ |= w << n_;
      p_ += (63 - n_) >> 3;
      n_ |= 56;
    } else {
      while (n_ <= 56) {
        uint64_t b = 0;
        if (p_ < end_) b = *p_++;
        else ++padBytes_;
        buf_ |= b << n_;
        n_ += 8;
      }
    }
  }
  uint64_t peek() const { return buf_; }
  void consume(unsigned k) {
    buf_ >>= k;
    n_ -= k;
  }
  uint32_t take(unsigned k) {  // k <= 32, after a refill
    uint32_t v = uint32_t(buf_ & ((uint64_t(1) << k) - 1));
    consume(k);
    return v;
  }
  // True once bits beyond the input's end were consumed.
  bool overrun() const { return padBytes_ && n_ < 8 * padBytes_; }

  // Drops the bits up to the next byte boundary and hands the reading over to
  // byte-wise code: the offset of the next unread byte, or -1 past the end.
  ptrdiff_t alignedOffset() {
    consume(n_ & 7);
    ptrdiff_t unread = ptrdiff_t(n_ / 8) - ptrdiff_t(padBytes_);
    if (unread < 0) return -1;
    return (p_ - start_) - unread;
  }
  void restartAt(size_t offset) {
    p_ = start_ + offset;
    buf_ = 0;
    n_ = 0;
    padBytes_ = 0;
  }
  size_t size() const { return size_t(end_ - start_); }
  const uint8_t* data() const { return start_; }

 private:
  const uint8_t* start_;
  const uint8_t* p_;
  const uint8_t* end_;
  uint64_t buf_ = 0;
  unsigned n_ = 0;
  size_t padBytes_ = 0;
};

class Inflater {
 public:
  Inflater(std::string_view data, size_t maxBytes)
      : in_(reinterpret_cast<const uint8_t*>(data.data()), reinterpret_cast<const uint8_t*>(data.data()) + data.size()),
        out_(maxBytes, std::max<size_t>(data.size() * 4, 1 << 16)), lit_(kLitTableSize), dist_(kDistTableSize) {}

  std::string run() {
    bool last = false;
    while (!last) {
      in_.refill();
      last = in_.take(1);
      uint32_t type = in_.take(2);
      if (in_.overrun()) break;
      bool ok = type == 0   ? storedBlock()
                : type == 1 ? fixedTables() && codedBlock()
                : type == 2 ? dynamicTables() && codedBlock()
                            : false;
      if (!ok) break;
    }
    return out_.take();
  }

 private:
  bool storedBlock() {
    ptrdiff_t at = in_.alignedOffset();
    if (at < 0 || in_.size() - size_t(at) < 4) return false;
    const uint8_t* p = in_.data() + at;
    uint32_t len = p[0] | (p[1] << 8), nlen = p[2] | (p[3] << 8);
    if (len != (~nlen & 0xFFFF)) return false;
    size_t avail = std::min<size_t>(len, in_.size() - size_t(at) - 4);
    out_.append(reinterpret_cast<const char*>(p + 4), avail);
    in_.restartAt(size_t(at) + 4 + avail);
    return avail == len;
  }

  bool fixedTables() {
    uint8_t lens[288 + 32];
    std::fill(lens, lens + 144, 8);
    std::fill(lens + 144, lens + 256, 9);
    std::fill(lens + 256, lens + 280, 7);
    std::fill(lens + 280, lens + 288, 8);
    std::fill(lens + 288, lens + 320, 5);
    return buildTable(lens, 288, symbols().lit.data(), kLitRootBits, lit_.data()) &&
           buildTable(lens + 288, 32, symbols().dist.data(), kDistRootBits, dist_.data());
  }

  bool dynamicTables() {
    in_.refill();
    uint32_t nlit = in_.take(5) + 257, ndist = in_.take(5) + 1, ncode = in_.take(4) + 4;
    uint8_t codeLens[19] = {};
    for (uint32_t i = 0; i < ncode; ++i) {
      if (i % 16 == 0) in_.refill();
      codeLens[kCodeLengthOrder[i]] = uint8_t(in_.take(3));
    }
    Entry codeTable[1 << 7];
    if (in_.overrun() || !buildTable(codeLens, 19, symbols().codeLength.data(), 7, codeTable)) return false;

    uint8_t lens[288 + 32] = {};
    for (uint32_t i = 0; i < nlit + ndist;) {
      in_.refill();
      Entry e = codeTable[in_.peek() & 127];
      if (!e.op) return false;
      in_.consume(e.bits);
      uint32_t sym = e.value, repeat = 1;
      uint8_t value = uint8_t(sym);
      if (sym == 16) {
        if (i == 0) return false;
        value = lens[i - 1];
        repeat = 3 + in_.take(2);
      } else if (sym == 17) {
        value = 0;
        repeat = 3 + in_.take(3);
      } else if (sym == 18) {
        value = 0;
        repeat = 11 + in_.take(7);
      }
      if (repeat > nlit + ndist - i || in_.overrun()) return false;
      std::fill(lens + i, lens + i + repeat, value);
      i += repeat;
    }
    // Lengths run on from the literal/length codes into the distance codes.
    uint8_t distLens[32] = {};
    std::copy(lens + nlit, lens + nlit + ndist, distLens);
    return buildTable(lens, int(nlit), symbols().lit.data(), kLitRootBits, lit_.data()) &&
           buildTable(distLens, int(ndist), symbols().dist.data(), kDistRootBits, dist_.data());
  }

  static Entry lookup(const Entry* table, BitReader& in, int rootBits) {
    Entry e = table[in.peek() & ((1u << rootBits) - 1)];
    if (e.op & kSub) {
      in.consume(rootBits);
      e = table[e.value + (in.peek() & ((1u << (e.op & 15)) - 1))];
    }
    in.consume(e.bits);
    return e;
  }

  // Decodes one Huffman-coded block; false when the data ends or breaks off.
  bool codedBlock() {
    const Entry* lit = lit_.data();
    const Entry* dist = dist_.data();
    for (;;) {
      in_.refill();  // enough for a length and a distance with their extra bits
      Entry e = lookup(lit, in_, kLitRootBits);
      if (e.op & kLiteral) {
        if (in_.overrun()) return false;
        if (!out_.room()) out_.need(1);
        *out_.end() = char(e.value);
        out_.grow(1);
        continue;
      }
      if (!(e.op & kBase)) return (e.op & kEnd) && !in_.overrun();
      uint32_t len = e.value + in_.take(e.op & 15);
      Entry d = lookup(dist, in_, kDistRootBits);
      if (!(d.op & kBase)) return false;
      uint32_t back = d.value + in_.take(d.op & 15);
      if (in_.overrun() || back > out_.size()) return false;
      copyMatch(len, back);
    }
  }

  void copyMatch(uint32_t len, uint32_t back) {
    if (out_.room() < len) out_.need(len);
    char* o = out_.end();
    const char* from = o - back;
    if (back >= 8 && out_.room() >= len + 8) {
      // Eight bytes at a time: each chunk's source was written before it.
      for (uint32_t i = 0; i < len; i += 8) std::memcpy(o + i, from + i, 8);
    } else if (back == 1) {
      std::memset(o, from[0], len);
    } else {
      for (uint32_t i = 0; i < len; ++i) o[i] = from[i];
    }
    out_.grow(len);
  }

  BitReader in_;
  BoundedOutput out_;
  std::vector<Entry> lit_, dist_;
};

bool hasZlibHeader(std::string_view d) {
  if (d.size() < 2) return false;
  uint8_t cmf = uint8_t(d[0]), flg = uint8_t(d[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

}  // namespace

std::string inflate(std::string_view data, size_t maxBytes) {
  if (hasZlibHeader(data)) {
    bool presetDictionary = uint8_t(data[1]) & 0x20;  // its id follows; the dictionary itself is not at hand
    data.remove_prefix(std::min(data.size(), size_t(presetDictionary ? 6 : 2)));
  }
  return Inflater(data, maxBytes).run();
}

}  // namespace pdf
