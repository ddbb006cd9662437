// AES (FIPS 197) with 128- and 256-bit keys, and the block modes the
// standard security handler needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::crypto {

class Aes {
 public:
  // key: 16 or 32 bytes; throws std::invalid_argument otherwise.
  explicit Aes(std::string_view key);
  void encryptBlock(const uint8_t in[16], uint8_t out[16]) const;
  void decryptBlock(const uint8_t in[16], uint8_t out[16]) const;

 private:
  int rounds_;
  uint32_t enc_[60];  // round keys, big-endian column words
  uint32_t dec_[60];  // round keys of the equivalent inverse cipher
};

enum class Padding { None, Pkcs7 };

// CBC decryption of whole 16-byte blocks; trailing bytes that do not fill a
// block are dropped. With Pkcs7 the padding is removed when it is well formed
// and the data kept whole when it is not (damaged files are common).
std::string aesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view data, Padding padding);

// CBC encryption without padding; data.size() must be a multiple of 16
// (throws std::invalid_argument otherwise).
std::string aesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view data);

// One block (16 bytes) in ECB mode.
std::string aesEcbEncrypt(std::string_view key, std::string_view block);

}  // namespace pdf::crypto
