/*
 * Implements the AES block cipher for 16- and 32-byte keys and wraps it in CBC encryption and
 * decryption and a single-block ECB helper. makeTables builds the S-box, its inverse and the
 * combined round tables once, at compile time, into the constant kT, which every block operation
 * reads. The Aes constructor expands the key into encryption round keys and then turns them into
 * decryption round keys, so one object can both encrypt and decrypt. The CBC functions build a
 * fresh Aes for each call and chain blocks through a 16-byte prev buffer seeded from the IV.
 */
#include "pdf/crypto/aes.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace pdf::crypto {

namespace {

// Multiplies by x in GF(2^8): shift left and, when the top bit falls off, reduce with 0x1b; e.g.
// 0x80 gives 0x00 ^ 0x1b = 0x1b.
constexpr uint8_t xtime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication: each set bit of b XORs in the current multiple of a, and a doubles
// for every bit; e.g. gmul(s, 3) = s ^ xtime(s).
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return r;
}

constexpr uint8_t rotl8(uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); }

// te and td hold one column word with the row-0 byte in the top 8 bits, matching load().
struct Tables {
  uint8_t sbox[256] = {};
  uint8_t inv[256] = {};
  uint32_t te[256] = {};  // MixColumns of one S-box output; rotated for the other rows
  uint32_t td[256] = {};  // InvMixColumns of one inverse S-box output
};

// The S-box from its definition: multiplicative inverse in GF(2^8), then the
// affine map. Inverses come from powers of the generator 3.
constexpr Tables makeTables() {
  Tables t;
  uint8_t exp[256] = {}, log[256] = {};
  // p walks the powers of 3: p ^ xtime(p) is p * 3, so exp lists 3^0 to 3^254 and log inverts it
  // over all 255 nonzero bytes.
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = p;
    log[p] = uint8_t(i);
    p = uint8_t(p ^ xtime(p));
  }
  for (int x = 0; x < 256; ++x) {
    // The inverse of x is 3^(255 - log x); % 255 maps x = 1 (log 0) to exp[0] = 1, and zero maps
    // to 0.
    uint8_t b = x ? exp[(255 - log[x]) % 255] : 0;
    // Affine map: the byte XOR its rotations by 1 to 4, XOR 0x63; e.g. x = 0 gives b = 0 and s =
    // 0x63.
    uint8_t s = uint8_t(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63);
    t.sbox[x] = s;
    // The S-box is a permutation, so this loop fills every entry of inv.
    t.inv[s] = uint8_t(x);
  }
  for (int x = 0; x < 256; ++x) {
    uint8_t s = t.sbox[x];
    // (2s, s, s, 3s) is the MixColumns output of s entering at row 0; rotating right by 8 * row
    // gives the same byte's contribution from the other rows.
    t.te[x] = uint32_t(gmul(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | gmul(s, 3);
    uint8_t i = t.inv[x];
    t.td[x] = uint32_t(gmul(i, 14)) << 24 | uint32_t(gmul(i, 9)) << 16 | uint32_t(gmul(i, 13)) << 8 | gmul(i, 11);
  }
  return t;
}

constexpr Tables kT = makeTables();

inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << ((32 - n) & 31)); }
// Only the low byte of x indexes the table, so callers pass shifted state words without masking.
inline uint32_t te(int row, uint32_t x) { return rotr(kT.te[x & 0xff], 8 * row); }
inline uint32_t td(int row, uint32_t x) { return rotr(kT.td[x & 0xff], 8 * row); }

inline uint32_t load(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void store(uint8_t* p, uint32_t w) {
  p[0] = uint8_t(w >> 24), p[1] = uint8_t(w >> 16), p[2] = uint8_t(w >> 8), p[3] = uint8_t(w);
}

uint32_t subWord(uint32_t w) {
  return uint32_t(kT.sbox[w >> 24]) << 24 | uint32_t(kT.sbox[(w >> 16) & 0xff]) << 16 |
         uint32_t(kT.sbox[(w >> 8) & 0xff]) << 8 | kT.sbox[w & 0xff];
}

const uint8_t* bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

Aes::Aes(std::string_view key) {
  if (key.size() != 16 && key.size() != 32) throw std::invalid_argument("AES key must be 16 or 32 bytes");
  // nk is 4 or 8, giving 10 or 14 rounds and 44 or 60 round-key words, which fits the 60-word
  // arrays.
  const int nk = int(key.size() / 4);
  rounds_ = nk + 6;
  const int words = 4 * (rounds_ + 1);
  for (int i = 0; i < nk; ++i) enc_[i] = load(bytes(key) + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < words; ++i) {
    uint32_t t = enc_[i - 1];
    if (i % nk == 0) {
      // Every nk-th word: rotate left one byte, SubWord, then XOR the round constant into the top
      // byte; rcon runs 1, 2, 4, ... by doubling in GF(2^8).
      t = subWord((t << 8) | (t >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = xtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      t = subWord(t);
    }
    enc_[i] = enc_[i - nk] ^ t;
  }
  // Inverse cipher keys: rounds in reverse order, InvMixColumns applied to
  // all but the first and last (td(sbox(x)) is InvMixColumns of x).
  for (int r = 0; r <= rounds_; ++r) {
    for (int c = 0; c < 4; ++c) {
      // dec_ starts with the last encryption round key and ends with the first.
      uint32_t w = enc_[4 * (rounds_ - r) + c];
      if (r > 0 && r < rounds_)
        w = td(0, kT.sbox[w >> 24]) ^ td(1, kT.sbox[(w >> 16) & 0xff]) ^ td(2, kT.sbox[(w >> 8) & 0xff]) ^
            td(3, kT.sbox[w & 0xff]);
      dec_[4 * r + c] = w;
    }
  }
}

void Aes::encryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  const uint32_t* k = enc_;
  uint32_t s0 = load(in) ^ k[0], s1 = load(in + 4) ^ k[1], s2 = load(in + 8) ^ k[2], s3 = load(in + 12) ^ k[3];
  for (int r = 1; r < rounds_; ++r) {
    k += 4;
    // Row k of each output column comes from the column k places further on (ShiftRows), and te
    // fuses SubBytes with MixColumns, followed by AddRoundKey.
    uint32_t t0 = te(0, s0 >> 24) ^ te(1, s1 >> 16) ^ te(2, s2 >> 8) ^ te(3, s3) ^ k[0];
    uint32_t t1 = te(0, s1 >> 24) ^ te(1, s2 >> 16) ^ te(2, s3 >> 8) ^ te(3, s0) ^ k[1];
    uint32_t t2 = te(0, s2 >> 24) ^ te(1, s3 >> 16) ^ te(2, s0 >> 8) ^ te(3, s1) ^ k[2];
    uint32_t t3 = te(0, s3 >> 24) ^ te(1, s0 >> 16) ^ te(2, s1 >> 8) ^ te(3, s2) ^ k[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  // The final round has no MixColumns, so it uses plain S-box bytes with the same column offsets.
  k += 4;
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return uint32_t(kT.sbox[a >> 24]) << 24 | uint32_t(kT.sbox[(b >> 16) & 0xff]) << 16 |
           uint32_t(kT.sbox[(c >> 8) & 0xff]) << 8 | kT.sbox[d & 0xff];
  };
  store(out, last(s0, s1, s2, s3) ^ k[0]);
  store(out + 4, last(s1, s2, s3, s0) ^ k[1]);
  store(out + 8, last(s2, s3, s0, s1) ^ k[2]);
  store(out + 12, last(s3, s0, s1, s2) ^ k[3]);
}

void Aes::decryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  const uint32_t* k = dec_;
  uint32_t s0 = load(in) ^ k[0], s1 = load(in + 4) ^ k[1], s2 = load(in + 8) ^ k[2], s3 = load(in + 12) ^ k[3];
  for (int r = 1; r < rounds_; ++r) {
    k += 4;
    // Rows shift the other way here, so row 1 of column 0 comes from s3, mirroring encryptBlock.
    uint32_t t0 = td(0, s0 >> 24) ^ td(1, s3 >> 16) ^ td(2, s2 >> 8) ^ td(3, s1) ^ k[0];
    uint32_t t1 = td(0, s1 >> 24) ^ td(1, s0 >> 16) ^ td(2, s3 >> 8) ^ td(3, s2) ^ k[1];
    uint32_t t2 = td(0, s2 >> 24) ^ td(1, s1 >> 16) ^ td(2, s0 >> 8) ^ td(3, s3) ^ k[2];
    uint32_t t3 = td(0, s3 >> 24) ^ td(1, s2 >> 16) ^ td(2, s1 >> 8) ^ td(3, s0) ^ k[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  k += 4;
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return uint32_t(kT.inv[a >> 24]) << 24 | uint32_t(kT.inv[(b >> 16) & 0xff]) << 16 |
           uint32_t(kT.inv[(c >> 8) & 0xff]) << 8 | kT.inv[d & 0xff];
  };
  store(out, last(s0, s3, s2, s1) ^ k[0]);
  store(out + 4, last(s1, s0, s3, s2) ^ k[1]);
  store(out + 8, last(s2, s1, s0, s3) ^ k[2]);
  store(out + 12, last(s3, s2, s1, s0) ^ k[3]);
}

std::string aesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view data, Padding padding) {
  Aes aes(key);
  uint8_t prev[16] = {};
  // A shorter IV is zero-filled, and bytes past 16 are ignored.
  std::memcpy(prev, iv.data(), iv.size() < 16 ? iv.size() : 16);
  // Rounds down to whole blocks; e.g. 37 bytes gives n = 32.
  size_t n = data.size() / 16 * 16;
  std::string out(n, '\0');
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  const uint8_t* in = bytes(data);
  for (size_t i = 0; i < n; i += 16) {
    aes.decryptBlock(in + i, o + i);
    for (int j = 0; j < 16; ++j) o[i + j] ^= prev[j];
    // Chaining uses the ciphertext block from in, not the decrypted output.
    std::memcpy(prev, in + i, 16);
  }
  if (padding == Padding::Pkcs7 && n > 0) {
    uint8_t pad = o[n - 1];
    bool ok = pad >= 1 && pad <= 16;
    // All of the last pad bytes must equal pad; e.g. a trailing 03 03 03 removes 3 bytes, and a
    // mismatch keeps all n bytes.
    for (size_t j = 1; ok && j <= pad; ++j) ok = o[n - j] == pad;
    if (ok) out.resize(n - pad);
  }
  return out;
}

std::string aesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view data) {
  if (data.size() % 16) throw std::invalid_argument("AES-CBC data must be whole blocks");
  Aes aes(key);
  uint8_t prev[16] = {};
  std::memcpy(prev, iv.data(), iv.size() < 16 ? iv.size() : 16);
  std::string out(data.size(), '\0');
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  const uint8_t* in = bytes(data);
  for (size_t i = 0; i < data.size(); i += 16) {
    uint8_t block[16];
    for (int j = 0; j < 16; ++j) block[j] = in[i + j] ^ prev[j];
    aes.encryptBlock(block, o + i);
    // The next block is XORed with this ciphertext block.
    std::memcpy(prev, o + i, 16);
  }
  return out;
}

std::string aesEcbEncrypt(std::string_view key, std::string_view block) {
  if (block.size() != 16) throw std::invalid_argument("AES block must be 16 bytes");
  std::string out(16, '\0');
  // The temporary Aes throws std::invalid_argument for a key that is not 16 or 32 bytes.
  Aes(key).encryptBlock(bytes(block), reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

}  // namespace pdf::crypto
