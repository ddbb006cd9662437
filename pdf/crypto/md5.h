// MD5 (RFC 1321), which the standard security handler's revisions 2 to 4 use
// to derive keys.
#pragma once

#include <string>
#include <string_view>

namespace pdf::crypto {

// The 16-byte digest of data.
std::string md5(std::string_view data);

}  // namespace pdf::crypto
