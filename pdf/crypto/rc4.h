// RC4, the stream cipher of the standard security handler's revisions 2 to 4.
#pragma once

#include <string>
#include <string_view>

namespace pdf::crypto {

// Encrypts or decrypts (the same operation) data with a key of 1 to 256
// bytes; an empty key is taken as one zero byte rather than failing.
std::string rc4(std::string_view key, std::string_view data);

}  // namespace pdf::crypto
