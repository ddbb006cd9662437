// Deflate compression (RFC 1951) in a zlib wrapper (RFC 1950) for the writer.
//
// Matches are found through hash chains over the last 32 KB; each block of
// symbols is then written with whichever of dynamic Huffman codes, the fixed
// codes or plain storage is smallest.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pdf/filters/deflate_tables.h"
#include "pdf/filters/filters.h"

namespace pdf {
namespace {

using namespace deflate_format;

// Both the largest match distance and the size of the prev_ ring. It must stay a power of two,
// because positions are masked with kWindow - 1.
constexpr int kWindow = 32768;
constexpr int kMaxMatch = 258, kMinMatch = 3;
// head_ has 2^15 buckets. hashAt keeps the top kHashBits bits of a 32-bit product.
constexpr int kHashBits = 15;
// run flushes a block once syms_ holds one symbol fewer than this.
constexpr size_t kBlockSymbols = 1 << 15;

// Length (3..258) and distance (1..32768) to their code numbers.
struct CodeTables {
  // Indexed directly by match length, so entries 0..2 stay unused. distCode likewise leaves index
  // 0 unused.
  std::array<uint8_t, kMaxMatch + 1> lengthCode{};
  std::array<uint8_t, kWindow + 1> distCode{};
  // Code c covers base..base + 2^extra - 1. The bound tests clip the last range to the largest
  // length and distance deflate allows.
  CodeTables() {
    for (int c = 0; c < 29; ++c)
      for (int l = kLengthBase[c]; l < kLengthBase[c] + (1 << kLengthExtra[c]) && l <= kMaxMatch; ++l)
        lengthCode[l] = uint8_t(c);
    for (int c = 0; c < 30; ++c)
      for (int d = kDistBase[c]; d < kDistBase[c] + (1 << kDistExtra[c]) && d <= kWindow; ++d) distCode[d] = uint8_t(c);
  }
};
// Built once on first use. A function-local static is initialised only once, even across threads.
const CodeTables& codeTables() {
  static const CodeTables t;
  return t;
}

// a is 1 plus the sum of the bytes and b is the sum of every running a, both mod 65521; the result
// is b << 16 | a. Empty input gives 1.
uint32_t adler32(std::string_view data) {
  uint32_t a = 1, b = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  size_t n = data.size();
  while (n) {
    size_t chunk = std::min<size_t>(n, 5552);  // the most bytes before b can overflow 32 bits
    n -= chunk;
    while (chunk--) {
      a += *p++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

// Packs bits least significant first, as deflate requires. Whole bytes go to out_ at once, and
// fewer than 8 bits stay in buf_ until more arrive or alignToByte pads them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void put(uint32_t bits, int n) {  // n <= 32
    // n_ is below 8 on entry, so at most 39 bits are ever held in the 64-bit buffer.
    buf_ |= uint64_t(bits) << n_;
    n_ += n;
    while (n_ >= 8) {
      out_.push_back(char(buf_ & 0xFF));
      buf_ >>= 8;
      n_ -= 8;
    }
  }
  void alignToByte() {
    // Pads with zero bits; does nothing when already on a byte boundary.
    if (n_) put(0, 8 - n_);
  }

 private:
  std::string& out_;
  uint64_t buf_ = 0;
  int n_ = 0;
};

// Huffman code lengths for the frequencies, none longer than `limit`. Past
// the limit the frequencies are flattened and the tree built again.
void huffmanLengths(const uint32_t* freq, int n, int limit, uint8_t* lens) {
  std::fill(lens, lens + n, 0);
  std::vector<uint32_t> f(freq, freq + n);
  std::vector<int> leaves;
  for (int i = 0; i < n; ++i)
    if (f[i]) leaves.push_back(i);
  // With one used symbol it gets length 1; with none every length stays 0.
  if (leaves.size() < 2) {
    if (!leaves.empty()) lens[leaves[0]] = 1;
    return;
  }
  for (;;) {
    // Ties break on symbol index, so equal input always yields the same code.
    std::sort(leaves.begin(), leaves.end(), [&](int a, int b) { return f[a] != f[b] ? f[a] < f[b] : a < b; });
    size_t m = leaves.size();
    // Two queues: the sorted leaves, and the inner nodes, which come out
    // sorted by weight as they are made.
    std::vector<uint64_t> weight(2 * m - 1);
    std::vector<int> parent(2 * m - 1, -1);
    for (size_t i = 0; i < m; ++i) weight[i] = f[leaves[i]];
    size_t nextLeaf = 0, nextInner = m, made = m;
    // Takes the lighter front of the two queues, preferring the leaf on a tie.
    auto pick = [&]() {
      if (nextLeaf < m && (nextInner == made || weight[nextLeaf] <= weight[nextInner])) return nextLeaf++;
      return nextInner++;
    };
    // m leaves need m - 1 inner nodes. The last one made, index 2m - 2, is the root.
    while (made < 2 * m - 1) {
      size_t a = pick(), b = pick();
      weight[made] = weight[a] + weight[b];
      parent[a] = parent[b] = int(made);
      ++made;
    }
    std::vector<int> depth(2 * m - 1, 0);
    int deepest = 0;
    // A parent always has a higher index than its children, so walking downward reads each parent
    // depth after it is set.
    for (size_t i = 2 * m - 1; i-- > 0;) {
      if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;
      if (i < m) deepest = std::max(deepest, depth[i]);
    }
    if (deepest <= limit) {
      for (size_t i = 0; i < m; ++i) lens[leaves[i]] = uint8_t(depth[i]);
      return;
    }
    // Halving with | 1 keeps every frequency nonzero and narrows their spread; the tree is rebuilt
    // until its depth fits the limit.
    for (int s : leaves) f[s] = (f[s] >> 1) | 1;
  }
}

// Canonical codes for the lengths, bit-reversed for writing LSB first.
void canonicalCodes(const uint8_t* lens, int n, uint16_t* codes) {
  int count[16] = {};
  for (int i = 0; i < n; ++i) count[lens[i]]++;
  // Unused symbols must not shift the codes of used ones.
  count[0] = 0;
  uint32_t next[16] = {};
  // The first code of each length is (first code of the previous length + its count) << 1. For
  // lengths {2,1,3,3}: next[1]=0, next[2]=2, next[3]=6, giving 10, 0, 110, 111.
  for (int len = 1, code = 0; len < 16; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  for (int i = 0; i < n; ++i) {
    if (!lens[i]) continue;
    uint32_t c = next[lens[i]]++, r = 0;
    // Huffman codes are read most significant bit first, but BitWriter emits the lowest bit first.
    for (int b = 0; b < lens[i]; ++b, c >>= 1) r = (r << 1) | (c & 1);
    codes[i] = uint16_t(r);
  }
}

// A literal (dist 0) or a match.
struct Symbol {
  uint16_t value;  // the byte, or the match length
  // 0 marks a literal; otherwise 1..32768.
  uint16_t dist;
};

// A code-length alphabet symbol (0..18) and the value of its repeat bits.
struct CodeLengthSymbol {
  uint8_t sym, extra;
};

// run parses data_ into syms_ through longest and insert. writeBlock then encodes each batch
// through bits_ into out_, the string deflate has already written the zlib header into.
class Compressor {
 public:
  Compressor(std::string_view data, int level, std::string& out) : data_(data), level_(level), out_(out), bits_(out) {}

  void run() {
    if (level_ == 0) {
      writeStored(0, data_.size(), true);
      return;
    }
    // chain caps the candidates tried per position. nice is a length good enough to stop
    // searching. lazy defers a match to see whether the next position gives a longer one.
    static constexpr struct {
      int chain, nice;
      bool lazy;
    } kParams[10] = {{0, 0, false},  {4, 8, false},   {6, 16, false},  {8, 32, false},   {16, 32, true},
                     {24, 64, true}, {32, 128, true}, {96, 128, true}, {256, 258, true}, {1024, 258, true}};
    chain_ = kParams[level_].chain;
    nice_ = kParams[level_].nice;
    bool lazy = kParams[level_].lazy;
    // head_ holds the latest position per hash. prev_ links each position, modulo the window, to
    // the previous one with the same hash; -1 ends a chain.
    head_.assign(1 << kHashBits, -1);
    prev_.assign(kWindow, -1);
    syms_.reserve(kBlockSymbols);

    const auto* p = reinterpret_cast<const uint8_t*>(data_.data());
    size_t n = data_.size(), i = 0, blockStart = 0;
    while (i < n) {
      // Searched before insert(i), so position i never matches itself.
      int len = longest(i);
      insert(i);
      // If a match of 3 is at i and one of 5 at i + 1, p[i] becomes a literal and the length-5
      // match is taken from i + 1.
      if (lazy && len >= kMinMatch && len < nice_) {
        while (i + 1 < n) {
          int dist = matchDist_;
          int next = longest(i + 1);
          if (next <= len) {
            // longest(i + 1) overwrote matchDist_ even though it lost, so the kept match's
            // distance is restored.
            matchDist_ = dist;
            break;
          }
          syms_.push_back({p[i], 0});
          insert(++i);
          len = next;
          if (len >= nice_) break;
        }
      }
      if (len >= kMinMatch) {
        syms_.push_back({uint16_t(len), uint16_t(matchDist_)});
        // Positions inside the match are hashed so later data can refer back to them; i itself is
        // already in.
        for (size_t j = i + 1; j < i + len; ++j) insert(j);
        i += len;
      } else {
        syms_.push_back({p[i], 0});
        ++i;
      }
      if (syms_.size() >= kBlockSymbols - 1) {
        writeBlock(blockStart, i, false);
        blockStart = i;
      }
    }
    // Runs even for empty input, so the stream always has a final block.
    writeBlock(blockStart, n, true);
    // The Adler-32 trailer must start on a byte.
    bits_.alignToByte();
  }

 private:
  uint32_t hashAt(size_t i) const {
    const auto* p = reinterpret_cast<const uint8_t*>(data_.data()) + i;
    return ((p[0] | (p[1] << 8) | (p[2] << 16)) * 2654435761u) >> (32 - kHashBits);
  }
  void insert(size_t i) {
    // A hash needs three bytes, so the last two positions are never inserted.
    if (i + kMinMatch > data_.size()) return;
    uint32_t h = hashAt(i);
    prev_[i & (kWindow - 1)] = head_[h];
    head_[h] = int32_t(i);
  }

  // The longest earlier match at i within the window (its distance in
  // matchDist_), or 0 when none reaches the minimum length.
  int longest(size_t i) {
    size_t n = data_.size();
    if (i + kMinMatch > n) return 0;
    const char* base = data_.data();
    size_t maxLen = std::min<size_t>(kMaxMatch, n - i);
    int best = 0;
    int32_t cand = head_[hashAt(i)];
    for (int tries = chain_; cand >= 0 && i - size_t(cand) < kWindow && tries > 0; --tries) {
      // A candidate can only beat best if it also matches at offset best, so this cheap test skips
      // most losers.
      if (base[cand + best] == base[i + best]) {
        size_t len = matchLength(base + cand, base + i, maxLen);
        if (int(len) > best) {
          best = int(len);
          matchDist_ = int(i - size_t(cand));
          // A match of maxLen cannot be beaten.
          if (best >= nice_ || len == maxLen) break;
        }
      }
      int32_t older = prev_[size_t(cand) & (kWindow - 1)];
      // prev_ is a ring, so a slot may hold a newer position after wrapping; a chain never goes
      // forward.
      if (older >= cand) break;  // a slot already reused
      cand = older;
    }
    return best >= kMinMatch ? best : 0;
  }

  static size_t matchLength(const char* a, const char* b, size_t maxLen) {
    size_t len = 0;
    // The first nonzero byte of x ^ y is the first mismatch. On little-endian that is the lowest
    // byte, so trailing zero bits / 8 count the equal bytes.
    while (len + 8 <= maxLen) {
      uint64_t x, y;
      std::memcpy(&x, a + len, 8);
      std::memcpy(&y, b + len, 8);
      if (uint64_t d = x ^ y) {
        return len +
               size_t((std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d)) / 8);
      }
      len += 8;
    }
    while (len < maxLen && a[len] == b[len]) ++len;
    return len;
  }

  void writeStored(size_t from, size_t to, bool last) {
    do {
      // A stored block holds at most 65535 bytes. The do-while writes one empty block for an empty
      // range.
      size_t len = std::min<size_t>(to - from, 65535);
      bool final = last && from + len == to;
      bits_.put(final ? 1 : 0, 3);
      bits_.alignToByte();
      bits_.put(uint32_t(len), 16);
      bits_.put(uint32_t(~len & 0xFFFF), 16);
      // Raw bytes go straight to out_. That is only valid because alignToByte and the 32 bits of
      // LEN/NLEN left BitWriter with no pending bits.
      out_.append(data_.data() + from, len);
      from += len;
    } while (from < to);
  }

  // Counts symbol frequencies, builds the dynamic code and estimates the bits of all three block
  // types. It writes the smallest and leaves syms_ empty.
  void writeBlock(size_t from, size_t to, bool last) {
    const CodeTables& t = codeTables();
    uint32_t litFreq[286] = {}, distFreq[30] = {};
    for (const Symbol& s : syms_) {
      if (s.dist) {
        litFreq[257 + t.lengthCode[s.value]]++;
        distFreq[t.distCode[s.dist]]++;
      } else {
        litFreq[s.value]++;
      }
    }
    // The end-of-block symbol is written exactly once per block.
    litFreq[256] = 1;
    // Some decoders want at least two distance codes even when none is used.
    for (int s = 0, used = int(std::count_if(distFreq, distFreq + 30, [](uint32_t f) { return f != 0; })); used < 2;
         ++s) {
      if (!distFreq[s]) {
        distFreq[s] = 1;
        ++used;
      }
    }

    uint8_t lens[286 + 30];
    huffmanLengths(litFreq, 286, 15, lens);
    huffmanLengths(distFreq, 30, 15, lens + 286);
    int nlit = 286, ndist = 30;
    while (nlit > 257 && !lens[nlit - 1]) --nlit;
    while (ndist > 1 && !lens[286 + ndist - 1]) --ndist;

    // The lengths of both codes as one run-length coded sequence.
    std::vector<uint8_t> seq(lens, lens + nlit);
    seq.insert(seq.end(), lens + 286, lens + 286 + ndist);
    std::vector<CodeLengthSymbol> cls;
    uint32_t clFreq[19] = {};
    // Twelve zeros become 18 with extra 1. A run of five 7s becomes 7, then 16 with extra 1
    // (repeat 4).
    for (size_t i = 0; i < seq.size();) {
      size_t run = 1;
      while (i + run < seq.size() && seq[i + run] == seq[i]) ++run;
      if (seq[i] == 0 && run >= 3) {
        size_t r = std::min<size_t>(run, 138);
        if (r >= 11) cls.push_back({18, uint8_t(r - 11)});
        else cls.push_back({17, uint8_t(r - 3)});
        i += r;
      } else if (seq[i] != 0 && run >= 4) {
        cls.push_back({seq[i], 0});
        size_t r = std::min<size_t>(run - 1, 6);
        cls.push_back({16, uint8_t(r - 3)});
        i += 1 + r;
      } else {
        cls.push_back({seq[i], 0});
        ++i;
      }
    }
    for (const auto& c : cls) clFreq[c.sym]++;
    uint8_t clLens[19];
    huffmanLengths(clFreq, 19, 7, clLens);
    int ncl = 19;
    while (ncl > 4 && !clLens[kCodeLengthOrder[ncl - 1]]) --ncl;

    uint8_t fixedLens[286 + 30];
    std::fill(fixedLens, fixedLens + 144, 8);
    std::fill(fixedLens + 144, fixedLens + 256, 9);
    std::fill(fixedLens + 256, fixedLens + 280, 7);
    std::fill(fixedLens + 280, fixedLens + 286, 8);
    std::fill(fixedLens + 286, fixedLens + 316, 5);

    auto bodyBits = [&](const uint8_t* l) {
      uint64_t bitsUsed = 0;
      for (int s = 0; s < 286; ++s) bitsUsed += uint64_t(litFreq[s]) * (l[s] + (s >= 257 ? kLengthExtra[s - 257] : 0));
      for (int s = 0; s < 30; ++s) bitsUsed += uint64_t(distFreq[s]) * (l[286 + s] + kDistExtra[s]);
      return bitsUsed;
    };
    // 17 bits are the 3-bit block header plus the 5-, 5- and 4-bit counts, then 3 bits per
    // code-length length.
    uint64_t dynamicBits = 17 + 3 * uint64_t(ncl) + bodyBits(lens);
    static constexpr uint8_t kClExtra[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (int s = 0; s < 19; ++s) dynamicBits += uint64_t(clFreq[s]) * (clLens[s] + kClExtra[s]);
    uint64_t fixedBits = 3 + bodyBits(fixedLens);
    // 40 bits per stored block cover its header, padding and LEN/NLEN. For 100 bytes: 800 + 40 =
    // 840.
    uint64_t storedBits = (to - from) * 8 + 40 * ((to - from) / 65535 + 1);
    // The forced distance codes count in the totals; the error is a few bits.

    if (storedBits <= dynamicBits && storedBits <= fixedBits) {
      writeStored(from, to, last);
    } else if (fixedBits <= dynamicBits) {
      bits_.put(last ? 1 : 0, 1);
      bits_.put(1, 2);
      writeSymbols(fixedLens, true);
    } else {
      bits_.put(last ? 1 : 0, 1);
      bits_.put(2, 2);
      bits_.put(uint32_t(nlit - 257), 5);
      bits_.put(uint32_t(ndist - 1), 5);
      bits_.put(uint32_t(ncl - 4), 4);
      for (int i = 0; i < ncl; ++i) bits_.put(clLens[kCodeLengthOrder[i]], 3);
      uint16_t clCodes[19] = {};
      canonicalCodes(clLens, 19, clCodes);
      for (const auto& c : cls) {
        bits_.put(clCodes[c.sym], clLens[c.sym]);
        if (c.sym >= 16) bits_.put(c.extra, kClExtra[c.sym]);
      }
      writeSymbols(lens);
    }
    syms_.clear();
  }

  void writeSymbols(const uint8_t* lens, bool fixed = false) {
    const CodeTables& t = codeTables();
    // The fixed code has 288 literal/length codes; the two never used (286,
    // 287) still take 8-bit code space, which moves every 9-bit code.
    uint8_t litLens[288] = {};
    std::copy(lens, lens + 286, litLens);
    if (fixed) litLens[286] = litLens[287] = 8;
    uint16_t litCodes[288] = {}, distCodes[30] = {};
    canonicalCodes(litLens, 288, litCodes);
    canonicalCodes(lens + 286, 30, distCodes);
    for (const Symbol& s : syms_) {
      if (!s.dist) {
        // lens and litLens agree below 286, so either gives the length.
        bits_.put(litCodes[s.value], lens[s.value]);
        continue;
      }
      int lc = t.lengthCode[s.value], dc = t.distCode[s.dist];
      bits_.put(litCodes[257 + lc], lens[257 + lc]);
      bits_.put(s.value - kLengthBase[lc], kLengthExtra[lc]);
      bits_.put(distCodes[dc], lens[286 + dc]);
      bits_.put(s.dist - kDistBase[dc], kDistExtra[dc]);
    }
    bits_.put(litCodes[256], lens[256]);
  }

  std::string_view data_;
  int level_;
  std::string& out_;
  BitWriter bits_;
  // matchDist_ is the second result of longest, read right after it returns.
  int chain_ = 0, nice_ = 0, matchDist_ = 0;
  std::vector<int32_t> head_, prev_;
  std::vector<Symbol> syms_;
};

}  // namespace

std::string deflate(std::string_view data, int level) {
  level = std::clamp(level, 0, 9);
  std::string out;
  out.reserve(data.size() / 2 + 64);
  uint8_t cmf = 0x78;  // deflate, 32 KB window
  uint8_t flg = uint8_t((level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3) << 6);
  // FCHECK makes the 16-bit header a multiple of 31. For level 6, 0x7880 % 31 = 3, so 28 is added,
  // giving 0x789C.
  flg = uint8_t(flg + (31 - ((cmf << 8) | flg) % 31) % 31);
  out.push_back(char(cmf));
  out.push_back(char(flg));
  Compressor(data, level, out).run();
  uint32_t sum = adler32(data);
  // zlib stores the checksum big-endian.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((sum >> shift) & 0xFF));
  return out;
}

}  // namespace pdf
