// Hex conversion for the tests' vectors.
#pragma once

#include <string>
#include <string_view>

namespace pdf::crypto::test {

// Two lowercase digits per byte, high nibble first, so byte 0xAB gives "ab".
inline std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

inline std::string unhex(std::string_view h) {
  std::string out;
  // Reads digit pairs. An odd last digit is dropped, and a pair that does not start with a hex
  // digit makes std::stoi throw.
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += char(std::stoi(std::string(h.substr(i, 2)), nullptr, 16));
  return out;
}

}  // namespace pdf::crypto::test
