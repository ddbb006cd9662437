// The per-run key that every bridge call must carry: 16 random bytes written
// in the Z85 alphabet (4 bytes to 5 characters, 20 in all), which holds no
// quote, backslash or white space, so it sits safely in a script literal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace shell {

// Z85 text of bytes; the size must be a multiple of 4.
std::string z85_encode(std::span<const uint8_t> bytes);

// A fresh key from the operating system's random generator. Throws
// std::runtime_error when the generator cannot be read.
std::string new_invoke_key();

// Compares without an early exit, so timing does not tell how much matched.
bool same_key(const std::string& a, const std::string& b);

}  // namespace shell
