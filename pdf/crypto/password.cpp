#include "pdf/crypto/password.h"

#include <algorithm>

#include "pdf/crypto/aes.h"
#include "pdf/crypto/md5.h"
#include "pdf/crypto/rc4.h"
#include "pdf/crypto/sha2.h"

namespace pdf::crypto {

namespace {

constexpr char kPadding[33] =
    "\x28\xbf\x4e\x5e\x4e\x75\x8a\x41\x64\x00\x4e\x56\xff\xfa\x01\x08"
    "\x2e\x2e\x00\xb6\xd0\x68\x3e\x80\x2f\x0c\xa9\xfe\x64\x53\x69\x7a";

// RC4 with the key, then (revision 3 and later) 19 more passes with the key's
// bytes XORed with 1 to 19; `reverse` runs the passes backwards to undo them.
std::string rc4Passes(std::string_view key, std::string data, int revision, bool reverse) {
  if (revision < 3) return rc4(key, data);
  for (int n = 0; n < 20; ++n) {
    int i = reverse ? 19 - n : n;
    std::string k(key);
    for (char& c : k) c = char(uint8_t(c) ^ uint8_t(i));
    data = rc4(k, data);
  }
  return data;
}

// The RC4 key that encrypts the /O entry, from the owner password.
std::string ownerKey(std::string_view ownerPassword, int revision, size_t keyLength) {
  std::string h = md5(padPassword(ownerPassword));
  if (revision >= 3)
    for (int i = 0; i < 50; ++i) h = md5(h);
  return h.substr(0, revision >= 3 ? keyLength : 5);
}

}  // namespace

std::string padPassword(std::string_view password) {
  std::string out(password.substr(0, 32));
  out.append(kPadding, 32 - out.size());
  return out;
}

std::string fileKey(std::string_view userPassword, const KeyParams& params) {
  const size_t n = params.revision >= 3 ? std::clamp<size_t>(params.keyLength, 5, 16) : 5;
  std::string input = padPassword(userPassword);
  input += params.O.substr(0, 32);
  uint32_t p = uint32_t(params.P);
  for (int i = 0; i < 4; ++i) input += char(p >> (8 * i));
  input += params.id0;
  if (params.revision >= 4 && !params.encryptMetadata) input += "\xff\xff\xff\xff";
  std::string h = md5(input);
  if (params.revision >= 3)
    for (int i = 0; i < 50; ++i) h = md5(h.substr(0, n));
  return h.substr(0, n);
}

std::string ownerEntry(std::string_view ownerPassword, std::string_view userPassword, int revision, size_t keyLength) {
  std::string key = ownerKey(ownerPassword, revision, keyLength);
  return rc4Passes(key, padPassword(userPassword), revision, false);
}

std::string userEntry(std::string_view fileKey, std::string_view id0, int revision) {
  if (revision < 3) return rc4(fileKey, std::string_view(kPadding, 32));
  std::string seed(kPadding, 32);
  seed += id0;
  std::string u = rc4Passes(fileKey, md5(seed), revision, false);
  u.append(16, '\0');
  return u;
}

std::string userPasswordFromOwner(std::string_view ownerPassword, std::string_view O, int revision, size_t keyLength) {
  std::string key = ownerKey(ownerPassword, revision, keyLength);
  return rc4Passes(key, std::string(O.substr(0, 32)), revision, true);
}

std::string passwordHash(std::string_view password, std::string_view salt, std::string_view userData, int revision) {
  password = password.substr(0, 127);
  std::string input(password);
  input += salt;
  input += userData;
  std::string k = sha256(input);
  if (revision < 6) return k;

  // Rounds of AES-128-CBC over 64 copies of password, K and userData, each
  // hashed with the SHA-2 the encrypted data picks; at least 64 rounds, then
  // on until the last byte of the encrypted data is at most the round number - 32.
  for (int round = 0;; ++round) {
    std::string block(password);
    block += k;
    block += userData;
    std::string k1;
    k1.reserve(block.size() * 64);
    for (int i = 0; i < 64; ++i) k1 += block;
    std::string e = aesCbcEncrypt(std::string_view(k).substr(0, 16), std::string_view(k).substr(16, 16), k1);
    int mod = 0;
    for (int i = 0; i < 16; ++i) mod += uint8_t(e[i]);
    switch (mod % 3) {
      case 0: k = sha256(e); break;
      case 1: k = sha384(e); break;
      default: k = sha512(e); break;
    }
    if (round >= 63 && uint8_t(e.back()) <= round - 31) break;
  }
  return k.substr(0, 32);
}

}  // namespace pdf::crypto
