/*
 * Random values come from OpenSSL's RAND_bytes, and their text forms (hex, UUID, base64url) are
 * built from those bytes here. signJwt and verifyJwt combine the pieces: a fixed HS256 header and
 * the payload, each base64url-encoded and joined by '.', then an HMAC-SHA256 over the two,
 * compared in constant time on the way back. A failing OpenSSL call throws std::runtime_error;
 * malformed input to the decoder or the verifier gives nullopt instead.
 */
#include "server/service/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace server {

std::string randomBytes(size_t n) {
  std::string out(n, '\0');
  // An n of 0 skips the call and returns an empty string.
  if (n && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return out;
}

std::string toHex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    // High nibble first: the byte 0xfb becomes "fb".
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string randomHex(size_t n) { return toHex(randomBytes(n)); }

std::string randomUuid() {
  std::string b = randomBytes(16);
  // Forces the version nibble to 4 and the top two bits of byte 8 to 10, as a version-4 UUID
  // requires; byte 6 becomes hex digits 12 and 13, which land at text position 14 once the dashes
  // are in.
  b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
  std::string h = toHex(b);
  // Groups of 8, 4, 4, 4 and 12 hex digits, 36 characters with the dashes.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

std::string sha256Hex(std::string_view text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return toHex(std::string_view(reinterpret_cast<const char*>(md), len));
}

namespace {
constexpr char kB64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string hmacSha256(std::string_view data, std::string_view key) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), md, &len)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(md), len);
}
}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  // Bits collect in acc and leave six at a time; at most 13 are waiting at once, so bits shifted
  // out of the 32-bit value have already been written.
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kB64Url[(acc >> bits) & 63];
    }
  }
  // The 2 or 4 leftover bits are padded with zeros into one more character, with no '=': bytes fb
  // ff give 111110, 111111 and 1111 padded to 111100, that is '-', '_' and '8'.
  if (bits > 0) out += kB64Url[(acc << (6 - bits)) & 63];
  return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
  // A length of 1 mod 4 leaves six bits, less than a byte, so the encoder can never produce it.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-') v = 62;
    else if (c == '_') v = 63;
    else return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // Fewer than eight bits left at the end are the encoder's zero padding and are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  return out;
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
  // Different lengths return at once; equal-length inputs go to CRYPTO_memcmp, whose time does not
  // depend on where they differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string signJwt(std::string_view payloadJson, std::string_view secret) {
  // The signature covers the encoded header and payload joined by '.', exactly the text verifyJwt
  // recomputes it over.
  std::string signingInput = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + base64UrlEncode(payloadJson);
  return signingInput + "." + base64UrlEncode(hmacSha256(signingInput, secret));
}

std::optional<std::string> verifyJwt(std::string_view token, std::string_view secret) {
  size_t a = token.find('.');
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = token.find('.', a + 1);
  // Exactly two dots are required, at positions a and b, so "a.b" and "a.b.c.d" fail here.
  if (b == std::string_view::npos || token.find('.', b + 1) != std::string_view::npos) return std::nullopt;
  auto header = base64UrlDecode(token.substr(0, a));
  // Only the one header this service writes is accepted: no other algorithm.
  if (!header || *header != R"({"alg":"HS256","typ":"JWT"})") return std::nullopt;
  auto signature = base64UrlDecode(token.substr(b + 1));
  // The HMAC is recomputed over the token text before the second dot, so a token with a swapped
  // payload fails even when its signature part decodes.
  if (!signature || !constantTimeEqual(*signature, hmacSha256(token.substr(0, b), secret))) return std::nullopt;
  // The payload is decoded only after the signature matches; if it is not base64url the result is
  // still nullopt.
  return base64UrlDecode(token.substr(a + 1, b - a - 1));
}

}  // namespace server
