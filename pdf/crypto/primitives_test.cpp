// The primitives against published vectors (RFC 1321, FIPS 180-4, FIPS 197,
// SP 800-38A, RFC 6229); digests of runs of 'a' cover the padding boundaries.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pdf/crypto/aes.h"
#include "pdf/crypto/md5.h"
#include "pdf/crypto/rc4.h"
#include "pdf/crypto/sha2.h"
#include "pdf/crypto/test_hex.h"

namespace pdf::crypto {
namespace {

using test::hex;
using test::unhex;

// One row of the digest table. fn returns the raw digest bytes, and hex() turns them into the
// lowercase form that expected holds, so one table can mix all four digest functions.
struct DigestCase {
  std::string (*fn)(std::string_view);
  std::string input;
  const char* expected;
};

// 56 bytes, or 448 bits. That is one byte more than fits before the 8-byte length in a 64-byte
// block, so SHA-256 padding must spill into a second block (56 + 1 + 8 = 65).
const std::string kAbc448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes, or 896 bits. This is the same spill for the 128-byte blocks and 16-byte length field
// of SHA-384 and SHA-512, since 112 + 1 + 16 = 129.
const std::string kAbc896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmn"
    "opqrstnopqrstu";
// A million bytes is exactly 15625 blocks of 64 bytes, so MD5 and SHA-256 run their compression
// loop many times and then put all of the padding in a block of its own.
const std::string kMillion(1000000, 'a');

TEST(Digest, MatchesPublishedVectors) {
  // The runs of 'a' sit on padding edges. For 64-byte blocks, 55 bytes plus the 0x80 byte and the
  // 8-byte length fill exactly one block, 56 need a second, 63 leave room only for the 0x80 byte,
  // and 64 move all padding to its own block. For 128-byte blocks, 111 and 112 mark the same edge
  // with a 16-byte length, and 128 is a full block.
  const DigestCase cases[] = {
      {md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {md5, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {md5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {md5, std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {md5, std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {md5, std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {md5, kMillion, "7707d6ae4e027c70eea2a935c2296f21"},

      {sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {sha256, kAbc448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {sha256, std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {sha256, std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {sha256, std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {sha256, kMillion, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},

      {sha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {sha384, kAbc896,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {sha384, std::string(111, 'a'),
       "3c37955051cb5c3026f94d551d5b5e2ac38d572ae4e07172085fed81f8466b8f90dc23a8ffcdea0b8d8e58e8fdacc80a"},
      {sha384, kMillion,
       "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},

      {sha512, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b"
       "931bd47417a81a538327af927da3e"},
      {sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454"
       "d4423643ce80e2a9ac94fa54ca49f"},
      {sha512, kAbc896,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d"
       "329eeb6dd26545e96e55b874be909"},
      {sha512, std::string(112, 'a'),
       "c01d080efd492776a1c43bd23dd99d0a2e626d481e16782e75d54c2503b5dc32bd05f0f1ba33e568b88fd2d970929b719ec"
       "bb152f58f130a407c8830604b70ca"},
      {sha512, std::string(128, 'a'),
       "b73d1929aa615934e61a871596b3f3b33359f42b8175602e89f7e06e5f658a243667807ed300314b95cacdd579f3e33abdf"
       "be351909519a846d465c59582f321"},
      {sha512, kMillion,
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb0"
       "09c5c2c49aa2e4eadb217ad8cc09b"},
  };
  // The failure message gives the input size rather than the input itself, since one input is a
  // million bytes long.
  for (const auto& c : cases) EXPECT_EQ(hex(c.fn(c.input)), c.expected) << "input of " << c.input.size() << " bytes";
}

// RC4 output for all-zero data is the keystream itself, because each byte is x XOR 0. The larger
// offsets check the generator thousands of bytes after key setup.
TEST(Rc4, MatchesRfc6229KeyStreams) {
  struct Case {
    const char* key;
    size_t offset;
    const char* stream;
  };
  const Case cases[] = {
      {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
      {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
      {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
      {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
      {"0102030405060708090a0b0c0d0e0f10", 4080, "ff38265c1642c1abe8d3c2fe5e572bf8"},
  };
  for (const auto& c : cases) {
    // This is offset + 16 zero bytes, for example 4112 for offset 4096, of which only the last 16
    // are compared.
    std::string stream = rc4(unhex(c.key), std::string(c.offset + 16, '\0'));
    EXPECT_EQ(hex(stream.substr(c.offset)), c.stream) << c.key << " at " << c.offset;
  }
}

TEST(Rc4, IsItsOwnInverseAndSurvivesAnEmptyKey) {
  const std::string text = "Attack at dawn";
  // A fixed output pins the whole cipher for one short key. Next, running the cipher twice with
  // the same key must give the text back, and an empty key must still yield one output byte per
  // input byte.
  EXPECT_EQ(hex(rc4("Secret", text)), "4543cb48deea40ac797757fb1333");
  EXPECT_EQ(rc4("Secret", rc4("Secret", text)), text);
  EXPECT_EQ(rc4("", text).size(), text.size());
}

// Each vector is checked both ways: encryption goes through the one-shot ECB helper and decryption
// through the Aes object's single-block call. Two rows use 16-byte keys and the last uses a
// 32-byte key.
TEST(Aes, MatchesFips197Blocks) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(aesEcbEncrypt(unhex(c.key), unhex(c.plain))), c.cipher);
    Aes aes(unhex(c.key));
    // decryptBlock writes exactly one 16-byte block through a raw pointer, so out is sized before
    // the call.
    std::string in = unhex(c.cipher), out(16, '\0');
    aes.decryptBlock(reinterpret_cast<const uint8_t*>(in.data()), reinterpret_cast<uint8_t*>(out.data()));
    EXPECT_EQ(hex(out), c.plain);
  }
}

// The plaintext is four whole blocks with no padding, so decryption uses Padding::None. Both
// directions must match the vector byte for byte, once with a 16-byte key and once with a 32-byte
// key.
TEST(Aes, CbcMatchesSp800_38aBothWays) {
  const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = unhex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  struct Case {
    const char* key;
    const char* cipher;
  };
  const Case cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(aesCbcEncrypt(unhex(c.key), iv, plain)), c.cipher);
    EXPECT_EQ(aesCbcDecrypt(unhex(c.key), iv, unhex(c.cipher), Padding::None), plain);
  }
}

// Each padded text is a multiple of 16 bytes, so aesCbcEncrypt accepts it as it is, and the Pkcs7
// decryption alone decides what to strip. 13 bytes plus three 0x03 bytes lose three bytes, and a
// whole block of 0x10 loses all 16. A run that disagrees with its last byte, a last byte of zero,
// or 0x11 = 17 (more than one block) leaves the text unchanged.
TEST(Aes, CbcPaddingIsRemovedOnlyWhenWellFormed) {
  const std::string key(16, 'k'), iv(16, 'i');
  struct Case {
    std::string padded;
    std::string expected;  // after decryption with Pkcs7
  };
  const std::string body = "0123456789abc";  // 13 bytes
  const Case cases[] = {
      {body + "\x03\x03\x03", body},
      {std::string(16, 'x') + std::string(16, '\x10'), std::string(16, 'x')},
      {body + "\x01\x02\x03", body + "\x01\x02\x03"},                  // inconsistent bytes: kept
      {body + std::string(3, '\0'), body + std::string(3, '\0')},      // zero is no padding length
      {std::string(15, 'y') + "\x11", std::string(15, 'y') + "\x11"},  // longer than a block
  };
  for (const auto& c : cases)
    EXPECT_EQ(aesCbcDecrypt(key, iv, aesCbcEncrypt(key, iv, c.padded), Padding::Pkcs7), c.expected);
}

TEST(Aes, CbcDecryptDropsATrailingPartialBlockAndRejectsBadKeys) {
  const std::string key(32, 'k'), iv(16, '\0');
  const std::string plain(32, 'p');
  // Three bytes follow the two whole blocks, and decryption must ignore them rather than fail.
  std::string cipher = aesCbcEncrypt(key, iv, plain) + "xyz";
  EXPECT_EQ(aesCbcDecrypt(key, iv, cipher, Padding::None), plain);
  // Five bytes hold no whole block, so the result is empty.
  EXPECT_EQ(aesCbcDecrypt(key, iv, "short", Padding::Pkcs7), "");
  // A 24-byte key is expected to throw, as is a 17-byte plaintext, which is not a whole number of
  // blocks.
  EXPECT_THROW(Aes(std::string(24, 'k')), std::invalid_argument);
  EXPECT_THROW(aesCbcEncrypt(key, iv, std::string(17, 'n')), std::invalid_argument);
}

}  // namespace
}  // namespace pdf::crypto
