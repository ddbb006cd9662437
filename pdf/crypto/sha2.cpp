/*
 * Computes SHA-256, SHA-384 and SHA-512 digests of a whole in-memory message in one call. Each
 * public function seeds eight state words and passes them to hashAll. hashAll feeds every full
 * block to the matching compression function, then builds a padded tail of one or two blocks and
 * compresses that too. The 32-bit and 64-bit compressions have the same schedule-then-rounds shape
 * and differ only in word size, rotation amounts, round count and constant table. storeBE writes
 * the state out big-endian and cuts it to the digest length, so SHA-384 is the SHA-512 path with
 * other initial words and six words of output.
 */
#include "pdf/crypto/sha2.h"

#include <cstdint>
#include <cstring>

namespace pdf::crypto {

namespace {

// One constant per round of compress256, added into t1 at round i.
constexpr uint32_t kRound256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// One constant per round of compress512, which runs 80 rounds instead of 64.
constexpr uint64_t kRound512[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

template <typename W>
W rotr(W x, int n) {
  // Every caller passes n between 1 and the word width minus 1, where both shifts stay in range
  // and the two halves never overlap.
  return (x >> n) | (x << (sizeof(W) * 8 - n));
}

template <typename W>
W loadBE(const uint8_t* p) {
  W w = 0;
  // Each step shifts the bytes read so far up by eight and ors in the next, so bytes 01 02 03 04
  // give 0x01020304.
  for (size_t i = 0; i < sizeof(W); ++i) w = (w << 8) | p[i];
  return w;
}

void compress256(uint32_t h[8], const uint8_t* p) {
  uint32_t w[64];
  // The first 16 schedule words are the block itself, read big-endian.
  for (int i = 0; i < 16; ++i) w[i] = loadBE<uint32_t>(p + 4 * i);
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // Each later schedule word combines four earlier ones: w[16] uses w[0], w[1], w[9] and w[14],
    // and all sums wrap modulo 2^32.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // k holds the eighth working variable, because h names the state array.
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound256[i] + w[i];
    uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Each round shifts the eight variables down one place; t1 enters at e and t1 + t2 enters at
    // a.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The round results are added into the state rather than replacing it, so each block chains on
  // all earlier ones.
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

void compress512(uint64_t h[8], const uint8_t* p) {
  uint64_t w[80];
  // Same structure as compress256, but for 128-byte blocks with 64-bit words, 80 rounds and its
  // own rotation amounts.
  for (int i = 0; i < 16; ++i) w[i] = loadBE<uint64_t>(p + 8 * i);
  for (int i = 16; i < 80; ++i) {
    uint64_t s0 = rotr(w[i - 15], 1) ^ rotr(w[i - 15], 8) ^ (w[i - 15] >> 7);
    uint64_t s1 = rotr(w[i - 2], 19) ^ rotr(w[i - 2], 61) ^ (w[i - 2] >> 6);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint64_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 80; ++i) {
    uint64_t t1 = k + (rotr(e, 14) ^ rotr(e, 18) ^ rotr(e, 41)) + ((e & f) ^ (~e & g)) + kRound512[i] + w[i];
    uint64_t t2 = (rotr(a, 28) ^ rotr(a, 34) ^ rotr(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// Runs the Merkle-Damgard padding common to the family: the message, 0x80,
// zeros, and the bit length big-endian in the last lengthBytes of a block.
template <typename W, size_t Block, size_t LengthBytes, typename Compress>
void hashAll(W h[8], std::string_view data, Compress compress) {
  auto p = reinterpret_cast<const uint8_t*>(data.data());
  size_t n = data.size();
  // Rounds n down to a block multiple. For SHA-256 with n = 130, full is 128 and rest is 2.
  size_t full = n / Block * Block;
  for (size_t i = 0; i < full; i += Block) compress(h, p + i);
  // Two blocks of room, because the 0x80 byte and the length may not fit after the leftover bytes;
  // zero-filling supplies the padding zeros.
  uint8_t tail[2 * Block] = {};
  size_t rest = n - full;
  if (rest) std::memcpy(tail, p + full, rest);
  tail[rest] = 0x80;
  // One block is enough when the leftover bytes, the 0x80 byte and the length all fit. For
  // SHA-256, rest 55 needs 55 + 1 + 8 = 64 bytes, which is one block; rest 56 needs two blocks.
  size_t tailLen = rest < Block - LengthBytes ? Block : 2 * Block;
  uint64_t bits = uint64_t(n) * 8;  // the high bytes of a 128-bit length stay zero
  // Writes the bit count with its least significant byte last, so it is big-endian in the tail's
  // final eight bytes.
  for (int i = 0; i < 8; ++i) tail[tailLen - 1 - i] = uint8_t(bits >> (8 * i));
  for (size_t i = 0; i < tailLen; i += Block) compress(h, tail + i);
}

template <typename W>
std::string storeBE(const W h[8], size_t bytes) {
  std::string out(bytes, '\0');
  // Byte i comes from word i / sizeof(W), most significant byte first. When fewer bytes are asked
  // for, the trailing words are dropped, so 48 bytes keep six 64-bit words.
  for (size_t i = 0; i < bytes; ++i) out[i] = char(h[i / sizeof(W)] >> (8 * (sizeof(W) - 1 - i % sizeof(W))));
  return out;
}

// Shared by SHA-384 and SHA-512, which differ only in their initial state and in how many output
// bytes they keep.
std::string sha512Family(std::string_view data, const uint64_t init[8], size_t bytes) {
  uint64_t h[8];
  std::memcpy(h, init, sizeof h);
  hashAll<uint64_t, 128, 16>(h, data, compress512);
  return storeBE(h, bytes);
}

}  // namespace

std::string sha256(std::string_view data) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // 64-byte blocks with an 8-byte length field.
  hashAll<uint32_t, 64, 8>(h, data, compress256);
  return storeBE(h, 32);
}

std::string sha384(std::string_view data) {
  static constexpr uint64_t kInit[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
                                        0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
  // Keeps 48 of the 64 state bytes.
  return sha512Family(data, kInit, 48);
}

std::string sha512(std::string_view data) {
  static constexpr uint64_t kInit[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                                        0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
  return sha512Family(data, kInit, 64);
}

}  // namespace pdf::crypto
