// The handler on Encrypt dictionaries built here: the /O, /U (and /UE, /OE)
// entries come from known passwords and keys, strings are encrypted with the
// per-object key as the standard defines it, and the handler must give them
// back.
#include "pdf/crypto/security_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf/crypto/aes.h"
#include "pdf/crypto/md5.h"
#include "pdf/crypto/password.h"
#include "pdf/crypto/rc4.h"

namespace pdf {
namespace {

using namespace pdf::crypto;

const Ref kObj{12, 3};
const std::string kText = "Sheet A-101 — First floor plan, 1/8\" = 1'-0\"";
// A fixed IV keeps the built ciphertexts repeatable. The handler reads the IV from the first 16
// bytes, so any IV works.
const std::string kIv = "0123456789ABCDEF";

// Derives the per-object key independently of the handler's private one, so the two must agree
// byte for byte. The file key is followed by the low three bytes of the object number and the low
// two of the generation, low byte first, plus "sAlT" for AES. The result is the MD5 digest cut to
// key length + 5, capped at 16: a 5-byte file key gives 10 bytes, and a 16-byte key gives 16.
std::string objectKey(std::string_view fileKey, Ref ref, bool aes) {
  std::string in(fileKey);
  in += {char(ref.num), char(ref.num >> 8), char(ref.num >> 16), char(ref.gen), char(ref.gen >> 8)};
  if (aes) in += "sAlT";
  return md5(in).substr(0, std::min<size_t>(fileKey.size() + 5, 16));
}

// Pads PKCS#7-style with 16 - size % 16 bytes of that value. For example, 13 bytes get three 0x03
// bytes, and 16 bytes get a whole extra block of 0x10. The IV is prepended as the handler expects.
std::string aesEncrypt(std::string_view key, std::string_view plain) {
  std::string padded(plain);
  padded.append(16 - plain.size() % 16, char(16 - plain.size() % 16));
  return kIv + aesCbcEncrypt(key, kIv, padded);
}

enum class Cipher { Rc4, AesV2 };

// One configuration for revisions 2 to 4, covering RC4 and, through /V 4 crypt filters, AES-128.
struct Rc4Family {
  const char* label;
  int v, r;
  int lengthBits;  // 0: no /Length entry (40 bits, 128 for /V 4)
  Cipher cipher;
  std::string user, owner, id0;
  int64_t pEntry;  // as written; the key always uses its low 32 bits
  bool encryptMetadata;
};

struct Built {
  Dict encrypt;
  std::string fileKey;
};

// Builds the entries the way a writer would. O comes from both passwords, the file key from the
// user password and O, and U from that key. The key is returned so the test can encrypt data the
// handler must then decrypt.
Built build(const Rc4Family& c) {
  // This is the key length in bytes: 56 bits gives 7 bytes, and with no /Length it is 16 for /V 4
  // and 5 otherwise.
  const size_t n = c.lengthBits ? size_t(c.lengthBits / 8) : c.v == 4 ? 16 : 5;
  // 4294963392 read as uint32 and then int32 is -3904, so the unsigned and signed cases give the
  // same key.
  const int32_t p = int32_t(uint32_t(c.pEntry));
  std::string O = ownerEntry(c.owner, c.user, c.r, n);
  std::string key = fileKey(c.user, KeyParams{c.r, n, O, p, c.id0, c.encryptMetadata});
  Dict d{{"Filter", Object::name("Standard")},
         {"V", c.v},
         {"R", c.r},
         {"O", Object::string(O)},
         {"U", Object::string(userEntry(key, c.id0, c.r))},
         {"P", c.pEntry}};
  // Leaving /Length out when lengthBits is 0 makes the handler fall back to its defaults.
  if (c.lengthBits) d.set("Length", c.lengthBits);
  if (c.v == 4) {
    // The filter's /Length of 16 is a byte count, which the handler accepts in its 5 to 32 range.
    Dict std{{"CFM", Object::name(c.cipher == Cipher::AesV2 ? "AESV2" : "V2")}, {"Length", 16}};
    d.set("CF", Dict{{"StdCF", std}});
    d.set("StmF", Object::name("StdCF"));
    d.set("StrF", Object::name("StdCF"));
    d.set("EncryptMetadata", c.encryptMetadata);
  }
  return {d, key};
}

std::string encryptFor(const Rc4Family& c, std::string_view key, std::string_view plain) {
  return c.cipher == Cipher::AesV2 ? aesEncrypt(objectKey(key, kObj, true), plain)
                                   : rc4(objectKey(key, kObj, false), plain);
}

const std::string kId = "\x8f\x01\xa2\x00\x7fID-of-the-file";

// Each case must open with no password. Cases with user "secret" and an empty owner password open
// through the owner route.
TEST(SecurityHandler, OpensRc4AndAes128WithoutAPassword) {
  const Rc4Family cases[] = {
      {"R2 40-bit", 1, 2, 0, Cipher::Rc4, "", "owner", kId, -44, true},
      {"R3 128-bit", 2, 3, 128, Cipher::Rc4, "", "owner", kId, -3904, true},
      {"R3 56-bit", 2, 3, 56, Cipher::Rc4, "", "owner", kId, -4, true},
      {"R3 without /ID", 2, 3, 128, Cipher::Rc4, "", "owner", "", -4, true},
      {"R3 /P written unsigned", 2, 3, 128, Cipher::Rc4, "", "owner", kId, 4294963392, true},
      {"R4 RC4 crypt filter", 4, 4, 128, Cipher::Rc4, "", "owner", kId, -4, true},
      {"R4 AESV2", 4, 4, 0, Cipher::AesV2, "", "owner", kId, -4, true},
      {"R4 AESV2 metadata in clear", 4, 4, 128, Cipher::AesV2, "", "owner", kId, -4, false},
      {"R2 empty owner password", 1, 2, 0, Cipher::Rc4, "secret", "", kId, -4, true},
      {"R3 empty owner password", 2, 3, 128, Cipher::Rc4, "secret", "", kId, -4, true},
      {"R4 AESV2 empty owner password", 4, 4, 128, Cipher::AesV2, "secret", "", kId, -4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Built b = build(c);
    std::unique_ptr<SecurityHandler> h;
    ASSERT_NO_THROW(h = SecurityHandler::create(b.encrypt, c.id0));
    std::string cipher = encryptFor(c, b.fileKey, kText);
    EXPECT_EQ(h->decryptString(kObj, cipher), kText);
    EXPECT_EQ(h->decryptStream(kObj, cipher, Dict{}), kText);
    // A different object number changes the per-object key, so the same ciphertext must not
    // decrypt back to the text.
    EXPECT_NE(h->decryptString(Ref{kObj.num + 1, kObj.gen}, cipher), kText) << "key must depend on the object";
    EXPECT_EQ(h->encryptMetadata(), c.encryptMetadata);
  }
}

// Revisions 5 and 6: the file key is stored encrypted under a key derived
// from the password, next to a hash that checks it.
struct Aes256Fixture {
  Dict encrypt;
  // The explicit length keeps the key at exactly 32 bytes, two AES blocks, so UE and OE need no
  // padding.
  std::string fileKey = std::string("0123456789abcdefFEDCBA9876543210", 32);
};

// U is the hash of the user password over the validation salt, followed by both salts, giving 48
// bytes. UE is the file key encrypted under the hash over the key salt, with a zero IV. O and OE
// are built the same way but also hash over the 48-byte U, matching the handler's use of u48.
Aes256Fixture buildAes256(int revision, const std::string& user, const std::string& owner) {
  Aes256Fixture f;
  const std::string zero(16, '\0');
  // Each string holds an 8-byte validation salt followed by an 8-byte key salt.
  const std::string uSalts = "uvalsaltukeysalt", oSalts = "ovalsaltokeysalt";
  std::string U = passwordHash(user, uSalts.substr(0, 8), "", revision) + uSalts;
  std::string UE = aesCbcEncrypt(passwordHash(user, uSalts.substr(8), "", revision), zero, f.fileKey);
  std::string O = passwordHash(owner, oSalts.substr(0, 8), U, revision) + oSalts;
  std::string OE = aesCbcEncrypt(passwordHash(owner, oSalts.substr(8), U, revision), zero, f.fileKey);
  Dict stdcf{{"CFM", Object::name("AESV3")}, {"Length", 32}, {"AuthEvent", Object::name("DocOpen")}};
  f.encrypt = Dict{{"Filter", Object::name("Standard")},
                   {"V", 5},
                   {"R", revision},
                   {"Length", 256},
                   {"CF", Dict{{"StdCF", stdcf}}},
                   {"StmF", Object::name("StdCF")},
                   {"StrF", Object::name("StdCF")},
                   {"O", Object::string(O)},
                   {"U", Object::string(U)},
                   {"OE", Object::string(OE)},
                   {"UE", Object::string(UE)},
                   {"P", -1028}};
  return f;
}

TEST(SecurityHandler, OpensAes256WithoutAPassword) {
  struct Case {
    int revision;
    std::string user, owner;
  } cases[] = {{6, "", "owner"}, {6, "secret", ""}, {5, "", "owner"}, {5, "secret", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE("R" + std::to_string(c.revision) + " user '" + c.user + "'");
    Aes256Fixture f = buildAes256(c.revision, c.user, c.owner);
    std::unique_ptr<SecurityHandler> h;
    ASSERT_NO_THROW(h = SecurityHandler::create(f.encrypt, ""));
    std::string cipher = aesEncrypt(f.fileKey, kText);
    EXPECT_EQ(h->decryptString(kObj, cipher), kText);
    // AES-256 ignores the object, so any Ref decrypts the same data.
    EXPECT_EQ(h->decryptString(Ref{999, 0}, cipher), kText) << "AES-256 uses the file key for every object";
  }
}

TEST(SecurityHandler, RefusesFilesThatNeedAPassword) {
  const Rc4Family cases[] = {
      {"R2", 1, 2, 0, Cipher::Rc4, "secret", "boss", kId, -4, true},
      {"R3", 2, 3, 128, Cipher::Rc4, "secret", "boss", kId, -4, true},
      {"R4 AESV2", 4, 4, 128, Cipher::AesV2, "secret", "boss", kId, -4, true},
  };
  auto expectPassword = [](const Dict& d, std::string_view id0) {
    try {
      SecurityHandler::create(d, id0);
      ADD_FAILURE() << "opened without its password";
    } catch (const Error& e) { EXPECT_EQ(e.kind(), ErrorKind::Password); }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    expectPassword(build(c).encrypt, c.id0);
  }
  // With both passwords set, neither the empty user password nor the empty owner password passes
  // the hash check.
  expectPassword(buildAes256(6, "secret", "boss").encrypt, "");
  expectPassword(buildAes256(5, "secret", "boss").encrypt, "");

  // A wrong /ID changes the key, so the empty password no longer checks out.
  const Rc4Family open = cases[1];
  Rc4Family withEmptyUser = open;
  withEmptyUser.user = "";
  // The key mixes in id0, so a different id0 makes the U comparison fail on both the user route
  // and the owner route.
  expectPassword(build(withEmptyUser).encrypt, "another id");

  Dict pubSec = build(withEmptyUser).encrypt;
  pubSec.set("Filter", Object::name("Adobe.PubSec"));
  // Any /Filter other than /Standard is refused as needing a password, not as damaged.
  expectPassword(pubSec, kId);
}

TEST(SecurityHandler, RejectsUnusableDictionaries) {
  const Rc4Family base{"R3", 2, 3, 128, Cipher::Rc4, "", "owner", kId, -4, true};
  const Rc4Family aes{"R4", 4, 4, 128, Cipher::AesV2, "", "owner", kId, -4, true};
  struct Case {
    const char* label;
    Dict encrypt;
  };
  // Takes d by value so each case edits its own copy. A null value removes the key.
  auto edit = [](Dict d, const char* key, Object value) {
    if (value.isNull()) d.erase(key);
    else d.set(key, std::move(value));
    return d;
  };
  const Dict r3 = build(base).encrypt, r4 = build(aes).encrypt, r6 = buildAes256(6, "", "o").encrypt;
  // Each case is rejected as damaged. /R must be 5 or 6 once /V is 5. A /Length of 1000 fits
  // neither the bit range nor the byte range. An empty /UE on the user route and a 32-byte /O fall
  // below the 32- and 48-byte minimums.
  const Case cases[] = {
      {"no /O", edit(r3, "O", nullptr)},
      {"short /U", edit(r3, "U", Object::string("too short"))},
      {"/V 3", edit(r3, "V", 3)},
      {"/R 7", edit(r3, "R", 7)},
      {"/V 5 with /R 4", edit(r3, "V", 5)},
      {"odd /Length", edit(r3, "Length", 1000)},
      {"unknown /CFM", edit(r4, "CF", Dict{{"StdCF", Dict{{"CFM", Object::name("ROT13")}}}})},
      {"/StmF names no filter", edit(r4, "StmF", Object::name("Missing"))},
      {"AESV3 below /V 5", edit(r4, "CF", Dict{{"StdCF", Dict{{"CFM", Object::name("AESV3")}}}})},
      {"no /UE", edit(r6, "UE", nullptr)},
      {"short /O for AES-256", edit(r6, "O", Object::string(std::string(32, 'o')))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      SecurityHandler::create(c.encrypt, kId);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) { EXPECT_EQ(e.kind(), ErrorKind::Damaged); }
  }
}

TEST(SecurityHandler, StreamsCanNameTheirOwnCryptFilter) {
  // Strings and streams use AES-128 by default; /Crypt can pick RC4 or none.
  const Rc4Family aes{"R4", 4, 4, 128, Cipher::AesV2, "", "owner", kId, -4, true};
  Built b = build(aes);
  Dict cf{{"StdCF", Dict{{"CFM", Object::name("AESV2")}, {"Length", 16}}},
          {"Legacy", Dict{{"CFM", Object::name("V2")}, {"Length", 128}}}};
  b.encrypt.set("CF", cf);
  auto h = SecurityHandler::create(b.encrypt, kId);

  // In a filter array, the crypt filter's parameters are the first element of /DecodeParms.
  const Dict identity{{"Filter", Array{Object::name("Crypt"), Object::name("FlateDecode")}},
                      {"DecodeParms", Array{Dict{{"Name", Object::name("Identity")}}, nullptr}}};
  EXPECT_EQ(h->decryptStream(kObj, kText, identity), kText);
  const Dict noName{{"Filter", Object::name("Crypt")}};
  EXPECT_EQ(h->decryptStream(kObj, kText, noName), kText) << "a /Crypt filter without /Name is Identity";

  const Dict legacy{{"Filter", Object::name("Crypt")}, {"DecodeParms", Dict{{"Name", Object::name("Legacy")}}}};
  // The Legacy filter's /Length of 128 is in bits, and its RC4 key is the per-object key without
  // the salt.
  EXPECT_EQ(h->decryptStream(kObj, rc4(objectKey(b.fileKey, kObj, false), kText), legacy), kText);

  const Dict flate{{"Filter", Object::name("FlateDecode")}};
  // A stream without /Crypt falls back to the document's /StmF, which is AES-128 here.
  EXPECT_EQ(h->decryptStream(kObj, aesEncrypt(objectKey(b.fileKey, kObj, true), kText), flate), kText);
}

TEST(SecurityHandler, IdentityFiltersAndShortAesDataPassThrough) {
  Rc4Family aes{"R4", 4, 4, 128, Cipher::AesV2, "", "owner", kId, -4, true};
  Built b = build(aes);
  b.encrypt.set("StrF", Object::name("Identity"));
  auto h = SecurityHandler::create(b.encrypt, kId);
  EXPECT_EQ(h->decryptString(kObj, kText), kText);

  b.encrypt.set("StrF", Object::name("StdCF"));
  h = SecurityHandler::create(b.encrypt, kId);
  EXPECT_EQ(h->decryptString(kObj, ""), "");
  EXPECT_EQ(h->decryptString(kObj, "plain"), "plain") << "too short to hold an IV";
  // Sixteen bytes are taken as an IV followed by no ciphertext, so the result is empty.
  EXPECT_EQ(h->decryptString(kObj, kIv), "") << "an IV alone is an empty string";
}

}  // namespace
}  // namespace pdf
