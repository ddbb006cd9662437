// Wraps an sfnt font (TrueType or OpenType bytes) as WOFF 1.0: the same
// tables, each zlib-compressed when that makes it smaller. For the page's
// font faces whose package ships no WOFF beside its WOFF2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnolt::assets {

// Throws std::runtime_error when the bytes are not an sfnt font (too short,
// or a table reaching past the end).
std::string sfntToWoff(std::string_view sfnt);

}  // namespace varnolt::assets
