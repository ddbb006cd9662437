// SHA-256, SHA-384 and SHA-512 (FIPS 180-4), which the AES-256 revisions of
// the standard security handler (5 and 6) use to check passwords.
#pragma once

#include <string>
#include <string_view>

namespace pdf::crypto {

std::string sha256(std::string_view data);  // 32 bytes
std::string sha384(std::string_view data);  // 48 bytes
std::string sha512(std::string_view data);  // 64 bytes

}  // namespace pdf::crypto
