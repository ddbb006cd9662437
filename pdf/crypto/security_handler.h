// The standard security handler: opens an encrypted document with the empty
// user password (plan sets are often locked only against editing) and
// decrypts its strings and streams. RC4 40 to 128 bits (/V 1, 2), crypt
// filters with RC4 or AES-128 (/V 4) and AES-256 (/V 5, revisions 5 and 6).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/object/error.h"
#include "pdf/object/object.h"

namespace pdf {

class SecurityHandler {
 public:
  // encrypt: the Encrypt dictionary with its values already resolved (the
  // caller resolves refs); id0: bytes of the first element of the trailer
  // /ID (may be empty). Opens with the empty user password, or failing that
  // with the empty owner password. Throws pdf::Error(ErrorKind::Password)
  // when a real password is needed or the handler is not /Standard;
  // Error(Damaged) when the dictionary is unusable.
  static std::unique_ptr<SecurityHandler> create(const Dict& encrypt, std::string_view id0);

  // obj: the indirect object the string or stream belongs to.
  std::string decryptString(Ref obj, std::string_view data) const;
  // streamDict is the stream's dictionary: a /Filter chain starting with
  // /Crypt names its own crypt filter (/DecodeParms /Name; /Identity = none).
  std::string decryptStream(Ref obj, std::string_view data, const Dict& streamDict) const;
  // Encryption under the same key with the document's default methods
  // (/StrF, /StmF), for saving the document again so that it opens as it
  // did. AES output is deterministic: the IV is derived from the key, the
  // object and the data, so the same input gives the same file.
  std::string encryptString(Ref obj, std::string_view data) const;
  std::string encryptStream(Ref obj, std::string_view data) const;
  // /EncryptMetadata (default true). When false, the caller leaves streams of
  // /Type /Metadata undecrypted.
  bool encryptMetadata() const { return encryptMetadata_; }

 private:
  enum class Method { None, Rc4, AesV2, AesV3 };
  SecurityHandler() = default;
  std::string decrypt(Method method, Ref obj, std::string_view data) const;
  std::string encrypt(Method method, Ref obj, std::string_view data) const;
  std::string objectKey(Ref obj, bool aes) const;

  std::string key_;
  Method strings_ = Method::None;
  Method streams_ = Method::None;
  std::vector<std::pair<std::string, Method>> filters_;  // the /CF entries by name
  bool encryptMetadata_ = true;
};

}  // namespace pdf
