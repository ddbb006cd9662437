// Small UTF-8 / UTF-16 helpers shared by the font tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pdf {

// Appends a code point as UTF-8; surrogates and values past U+10FFFF are dropped.
void appendUtf8(std::string& out, uint32_t cp);

// Appends UTF-16BE bytes as UTF-8; unpaired surrogates are dropped. A single
// byte (some producers write one) is taken as a code point.
void appendUtf16be(std::string& out, std::string_view bytes);

// Decodes the code point at pos and advances pos; malformed bytes give U+FFFD
// and advance by one.
uint32_t nextUtf8(std::string_view s, size_t& pos);

}  // namespace pdf
