/*
 * Unit tests for the crypto helpers: base64url round trips and alphabet, uniqueness and shape of
 * random values, JWT verification under tampering, and a SHA-256 known answer.
 */
#include "server/service/crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace server {
namespace {

TEST(Crypto, Base64UrlRoundTripsAndRefusesOtherAlphabets) {
  for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xff\xfe\x00\x01"}) {
    auto back = base64UrlDecode(base64UrlEncode(s));
    ASSERT_TRUE(back) << s;
    EXPECT_EQ(*back, s);
  }
  // 0xfb 0xff split into 62, 63 and a zero-padded 60, the characters '-', '_' and '8'.
  EXPECT_EQ(base64UrlEncode("\xfb\xff"), "-_8");
  // '+' belongs to the standard alphabet, '=' padding is refused, and a single character is too
  // short for a byte.
  EXPECT_FALSE(base64UrlDecode("ab+c"));
  EXPECT_FALSE(base64UrlDecode("abc="));
  EXPECT_FALSE(base64UrlDecode("a"));
}

TEST(Crypto, RandomTokensDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(randomHex(16)).second);
  std::string u = randomUuid();
  EXPECT_EQ(u.size(), 36u);
  // Text position 14 holds the version digit that randomUuid forces to 4.
  EXPECT_EQ(u[14], '4');
}

TEST(Crypto, SignedTokensVerifyOnlyUnchangedAndUnderTheirSecret) {
  const std::string payload = R"({"sub":"u1","exp":2000000000})";
  std::string jwt = signJwt(payload, "secret-1");
  EXPECT_EQ(verifyJwt(jwt, "secret-1"), payload);
  EXPECT_FALSE(verifyJwt(jwt, "secret-2"));

  size_t a = jwt.find('.'), b = jwt.rfind('.');
  // Keeps the first token's header and signature around a different payload, which the signature
  // no longer covers.
  std::string forgedBody = jwt.substr(0, a + 1) + base64UrlEncode(R"({"sub":"u2","exp":2000000000})") + jwt.substr(b);
  EXPECT_FALSE(verifyJwt(forgedBody, "secret-1"));
  // An unsigned token claiming alg none fails on the header comparison before any signature is
  // checked.
  std::string algNone = base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." + base64UrlEncode(payload) + ".";
  EXPECT_FALSE(verifyJwt(algNone, "secret-1"));
  for (const char* junk : {"", "a.b", "a.b.c.d", "...", "eyJ.eyJ.sig"})
    EXPECT_FALSE(verifyJwt(junk, "secret-1")) << junk;
}

TEST(Crypto, Sha256KnownAnswer) {
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace server
