// The password algorithms of the standard security handler: deriving the
// file key from a password and computing the /O and /U entries that let a
// reader check one. Revisions 2 to 4 use MD5 and RC4; 5 and 6 use SHA-2 and
// AES-256. The reader checks a password by recomputing /U (or the hash
// stored in it); ownerEntry computes /O the way writers do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::crypto {

// The values of an Encrypt dictionary (revisions 2 to 4) that enter the key.
struct KeyParams {
  int revision = 2;
  size_t keyLength = 5;  // bytes, 5 to 16
  std::string O;         // 32 bytes
  int32_t P = 0;
  std::string id0;  // first element of the trailer /ID; may be empty
  bool encryptMetadata = true;
};

// The first 32 bytes of password, filled up from the fixed padding string.
std::string padPassword(std::string_view password);

// The file key for a user password (revisions 2 to 4).
std::string fileKey(std::string_view userPassword, const KeyParams& params);

// The /O entry from the owner and user passwords (revisions 2 to 4). Writers
// that have no owner password pass the user password as both.
std::string ownerEntry(std::string_view ownerPassword, std::string_view userPassword, int revision, size_t keyLength);

// The /U entry for a file key (revisions 2 to 4). Revision 3 and later define
// only the first 16 bytes; the rest is filled with zeros.
std::string userEntry(std::string_view fileKey, std::string_view id0, int revision);

// Recovers the padded user password from the /O entry and an owner password
// (revisions 2 to 4).
std::string userPasswordFromOwner(std::string_view ownerPassword, std::string_view O, int revision, size_t keyLength);

// The hash that checks a password and derives its key (revisions 5 and 6):
// SHA-256 of password, salt and userData for revision 5, the iterated
// SHA-256/384/512 hash for revision 6. userData is the 48-byte /U entry
// when checking an owner password, empty otherwise. The password is cut to
// 127 bytes.
std::string passwordHash(std::string_view password, std::string_view salt, std::string_view userData, int revision);

}  // namespace pdf::crypto
