// Random secrets, digests and the signed access tokens of the sign-in service.
// All functions are thread-safe; they throw std::runtime_error only when the
// system's random source fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// n bytes from the operating system's cryptographic random source.
std::string randomBytes(size_t n);
// n random bytes written as 2n lower-case hex digits.
std::string randomHex(size_t n);
// A random version-4 UUID in its usual text form.
std::string randomUuid();

std::string toHex(std::string_view bytes);
// SHA-256 of the text, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view text);

std::string base64UrlEncode(std::string_view bytes);
// nullopt for text that is not unpadded base64url.
std::optional<std::string> base64UrlDecode(std::string_view text);

// Compares in time that depends on the lengths only.
bool constantTimeEqual(std::string_view a, std::string_view b);

// A compact JWS with HS256 over the given JSON payload text.
std::string signJwt(std::string_view payloadJson, std::string_view secret);
// The payload text of a token whose HS256 signature matches the secret, else
// nullopt. Claims (expiry, subject) are the caller's to check.
std::optional<std::string> verifyJwt(std::string_view token, std::string_view secret);

}  // namespace server
