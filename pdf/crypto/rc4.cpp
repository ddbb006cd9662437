/*
 * Runs RC4: the key is repeated cyclically to permute s, then each data byte is XORed with the
 * next keystream byte, so one call both encrypts and decrypts.
 */
#include "pdf/crypto/rc4.h"

#include <cstdint>
#include <utility>

namespace pdf::crypto {

std::string rc4(std::string_view key, std::string_view data) {
  if (key.empty()) key = std::string_view("\0", 1);
  if (key.size() > 256) key = key.substr(0, 256);
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = uint8_t(i);
  uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = uint8_t(j + s[i] + uint8_t(key[i % key.size()]));
    std::swap(s[i], s[j]);
  }
  std::string out(data);
  uint8_t a = 0, b = 0;
  for (char& c : out) {
    a = uint8_t(a + 1);
    b = uint8_t(b + s[a]);
    std::swap(s[a], s[b]);
    c = char(uint8_t(c) ^ s[uint8_t(s[a] + s[b])]);
  }
  return out;
}

}  // namespace pdf::crypto
