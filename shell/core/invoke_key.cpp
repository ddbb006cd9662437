/*
 * Creates the per-run invoke key: 16 bytes from getrandom written as Z85 text, and compares keys
 * by length and then by every byte without stopping early.
 */
#include "shell/core/invoke_key.h"

#include <sys/random.h>

#include <stdexcept>

namespace shell {

std::string z85_encode(std::span<const uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::string out;
  // Each 4-byte group is read big-endian as one 32-bit value and written as five base-85 digits.
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t v = uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
    char group[5];
    // Digits fill from the last position backwards, so the most significant digit comes first.
    for (int k = 4; k >= 0; --k, v /= 85) group[k] = kAlphabet[v % 85];
    out.append(group, 5);
  }
  return out;
}

std::string new_invoke_key() {
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may return fewer bytes than asked for, so it is called again until all 16 are
  // filled. A negative result throws instead of returning a partial key.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) throw std::runtime_error("the system's random generator cannot be read");
    got += size_t(n);
  }
  return z85_encode(bytes);
}

bool same_key(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  // Differences are OR-ed into diff over the whole length, so the time taken does not depend on
  // where the first mismatch is.
  for (size_t i = 0; i < a.size(); ++i) diff |= unsigned(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace shell
