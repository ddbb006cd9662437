// The single decoders behind applyFilters. Each keeps what it decoded before a
// fault in its input and throws Error(TooLarge) as soon as its output would
// pass maxBytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pdf/object/object.h"

namespace pdf {

std::string inflate(std::string_view data, size_t maxBytes);  // zlib-wrapped or raw deflate
std::string lzwDecode(std::string_view data, bool earlyChange, size_t maxBytes);
std::string ascii85Decode(std::string_view data, size_t maxBytes);
std::string asciiHexDecode(std::string_view data, size_t maxBytes);
std::string runLengthDecode(std::string_view data, size_t maxBytes);

// Undoes the TIFF (2) or PNG (10-15) predictor that DecodeParms describe. The
// output is never longer than the input. Parameters that name no predictor,
// or that cannot describe an image row, leave the data as it is.
std::string unpredict(std::string data, const Dict& parms);

}  // namespace pdf
