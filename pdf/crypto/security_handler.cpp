#include "pdf/crypto/security_handler.h"

#include <algorithm>

#include "pdf/crypto/aes.h"
#include "pdf/crypto/md5.h"
#include "pdf/crypto/password.h"
#include "pdf/crypto/rc4.h"

namespace pdf {

namespace {

using namespace pdf::crypto;

[[noreturn]] void fail(ErrorKind kind) { throw Error(kind); }

// A key length in bytes. The standard gives bits, but writers commonly put
// the byte count into crypt filters (16, or 32 for AES-256), so small values
// are read as bytes. Lengths above 16 bytes only occur with AES-256, whose key
// length is fixed.
size_t keyLengthOf(const Object& length, size_t fallback) {
  if (!length.isNumber()) return fallback;
  int64_t v = length.asInt();
  if (v >= 40 && v <= 256 && v % 8 == 0) return size_t(v / 8);
  if (v >= 5 && v <= 32) return size_t(v);
  fail(ErrorKind::Damaged);
}

}  // namespace

std::unique_ptr<SecurityHandler> SecurityHandler::create(const Dict& encrypt, std::string_view id0) {
  const Object& filter = encrypt.get("Filter");
  if (!filter.isNull() && !filter.isName("Standard")) fail(ErrorKind::Password);

  const int64_t v = encrypt.get("V").asInt(0);
  const int64_t r = encrypt.get("R").asInt(0);
  const bool aes256 = v == 5;
  if (!(v == 1 || v == 2 || v == 4 || v == 5)) fail(ErrorKind::Damaged);
  if (aes256 ? (r != 5 && r != 6) : (r < 2 || r > 4)) fail(ErrorKind::Damaged);
  const int revision = int(r);

  std::unique_ptr<SecurityHandler> h(new SecurityHandler);
  if (v >= 4) h->encryptMetadata_ = encrypt.get("EncryptMetadata").asBool(true);

  // Methods: one RC4 key for everything below /V 4; crypt filters from /V 4 on.
  // The key length: /Length (40 bits by default) below /V 4; from /V 4 on
  // 16 bytes when AES-128 is used, else /Length, the filters' /Length or 16.
  size_t keyLength = 5;
  if (v < 4) {
    h->strings_ = h->streams_ = Method::Rc4;
    if (v == 2) keyLength = keyLengthOf(encrypt.get("Length"), 5);
  } else {
    bool aes128 = false;
    size_t filterLength = 0;
    for (const auto& [name, value] : encrypt.get("CF").asDict()) {
      const Dict& d = value.asDict();
      const std::string& cfm = d.get("CFM").asName();
      Method m;
      if (cfm.empty() || cfm == "None") m = Method::None;
      else if (cfm == "V2") m = Method::Rc4;
      else if (cfm == "AESV2") m = Method::AesV2;
      else if (cfm == "AESV3" && aes256) m = Method::AesV3;  // needs the 32-byte file key
      else fail(ErrorKind::Damaged);
      h->filters_.emplace_back(name, m);
      aes128 = aes128 || m == Method::AesV2;
      if (m == Method::Rc4 && !aes256 && !filterLength) filterLength = keyLengthOf(d.get("Length"), 0);
    }
    auto method = [&](const char* key) {
      const std::string& name = encrypt.get(key).asName();
      if (name.empty() || name == "Identity") return Method::None;
      for (const auto& [n, m] : h->filters_)
        if (n == name) return m;
      fail(ErrorKind::Damaged);
    };
    h->strings_ = method("StrF");
    h->streams_ = method("StmF");
    keyLength = aes256 ? 32 : aes128 ? 16 : keyLengthOf(encrypt.get("Length"), filterLength ? filterLength : 16);
  }
  if (!aes256) keyLength = std::min<size_t>(keyLength, 16);  // MD5 gives no more

  const std::string& O = encrypt.get("O").asString();
  const std::string& U = encrypt.get("U").asString();
  if (!aes256) {
    if (O.size() < 32 || U.size() < 32) fail(ErrorKind::Damaged);
    KeyParams params{revision,         keyLength,          O.substr(0, 32), int32_t(uint32_t(encrypt.get("P").asInt())),
                     std::string(id0), h->encryptMetadata_};
    const size_t checked = revision >= 3 ? 16 : 32;
    auto opens = [&](std::string_view password) {
      std::string key = crypto::fileKey(password, params);
      if (userEntry(key, id0, revision).compare(0, checked, U, 0, checked) != 0) return false;
      h->key_ = key;
      return true;
    };
    if (!opens("") && !opens(userPasswordFromOwner("", O, revision, keyLength))) fail(ErrorKind::Password);
    return h;
  }

  // Revisions 5 and 6: U and O hold a 32-byte hash, an 8-byte validation salt
  // and an 8-byte key salt; UE and OE hold the file key encrypted.
  const std::string& UE = encrypt.get("UE").asString();
  const std::string& OE = encrypt.get("OE").asString();
  if (O.size() < 48 || U.size() < 48) fail(ErrorKind::Damaged);
  const std::string u48 = U.substr(0, 48);
  const std::string zeroIv(16, '\0');
  if (passwordHash("", U.substr(32, 8), "", revision) == U.substr(0, 32)) {
    if (UE.size() < 32) fail(ErrorKind::Damaged);
    h->key_ = aesCbcDecrypt(passwordHash("", U.substr(40, 8), "", revision), zeroIv, UE.substr(0, 32), Padding::None);
  } else if (passwordHash("", O.substr(32, 8), u48, revision) == O.substr(0, 32)) {
    if (OE.size() < 32) fail(ErrorKind::Damaged);
    h->key_ = aesCbcDecrypt(passwordHash("", O.substr(40, 8), u48, revision), zeroIv, OE.substr(0, 32), Padding::None);
  } else {
    fail(ErrorKind::Password);
  }
  return h;
}

std::string SecurityHandler::decryptString(Ref obj, std::string_view data) const {
  return decrypt(strings_, obj, data);
}

std::string SecurityHandler::decryptStream(Ref obj, std::string_view data, const Dict& streamDict) const {
  const Object& filter = streamDict.get("Filter");
  const Object& first = filter.isArray() && !filter.asArray().empty() ? filter.asArray()[0] : filter;
  if (!first.isName("Crypt")) return decrypt(streams_, obj, data);

  const Object& parms = streamDict.get("DecodeParms");
  const Object& firstParms = parms.isArray() && !parms.asArray().empty() ? parms.asArray()[0] : parms;
  const std::string& name = firstParms.asDict().get("Name").asName();
  if (name.empty() || name == "Identity") return std::string(data);
  for (const auto& [n, m] : filters_)
    if (n == name) return decrypt(m, obj, data);
  return decrypt(streams_, obj, data);  // an unknown filter: the document's default is the best guess
}

std::string SecurityHandler::encryptString(Ref obj, std::string_view data) const {
  return encrypt(strings_, obj, data);
}

std::string SecurityHandler::encryptStream(Ref obj, std::string_view data) const {
  return encrypt(streams_, obj, data);
}

std::string SecurityHandler::encrypt(Method method, Ref obj, std::string_view data) const {
  switch (method) {
    case Method::None: return std::string(data);
    case Method::Rc4: return rc4(objectKey(obj, false), data);
    case Method::AesV2:
    case Method::AesV3: {
      std::string key = method == Method::AesV3 ? key_ : objectKey(obj, true);
      std::string seed = key;
      for (int i = 0; i < 4; ++i) seed += char(obj.num >> (8 * i));
      seed += data;
      std::string iv = md5(seed).substr(0, 16);
      std::string padded(data);
      padded.append(16 - data.size() % 16, char(16 - data.size() % 16));
      return iv + aesCbcEncrypt(key, iv, padded);
    }
  }
  return std::string(data);
}

std::string SecurityHandler::objectKey(Ref obj, bool aes) const {
  std::string input = key_;
  for (int i = 0; i < 3; ++i) input += char(obj.num >> (8 * i));
  for (int i = 0; i < 2; ++i) input += char(obj.gen >> (8 * i));
  if (aes) input += "sAlT";
  return md5(input).substr(0, std::min<size_t>(key_.size() + 5, 16));
}

std::string SecurityHandler::decrypt(Method method, Ref obj, std::string_view data) const {
  switch (method) {
    case Method::None: return std::string(data);
    case Method::Rc4: return rc4(objectKey(obj, false), data);
    case Method::AesV2:
    case Method::AesV3: {
      // The first block is the IV. Anything shorter cannot be AES output: the
      // writer left it plain, so it is kept.
      if (data.size() < 16) return std::string(data);
      std::string key = method == Method::AesV3 ? key_ : objectKey(obj, true);
      return aesCbcDecrypt(key, data.substr(0, 16), data.substr(16), Padding::Pkcs7);
    }
  }
  return std::string(data);
}

}  // namespace pdf
