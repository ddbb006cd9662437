// JSON values: nlohmann's ordered JSON, whose object members keep the order
// they were set in. writeJson writes a value the way the page's
// JSON.stringify writes it, so that the engine's JSON reads the same on
// both threads byte for byte: no spaces, keys in insertion order, numbers in
// JavaScript's shortest form (12, 0.1, 0.000001, 1e-7, 1e+21; a whole double
// has no ".0"), non-finite numbers as null, text as UTF-8 with only quote,
// backslash and control characters escaped, bytes that are not UTF-8 as
// U+FFFD. nlohmann's own dump writes doubles otherwise (12.0, 1e-07, 1e+16)
// and throws on bytes that are not UTF-8.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

using Json = nlohmann::ordered_json;

std::string writeJson(const Json& value);

}  // namespace engine
