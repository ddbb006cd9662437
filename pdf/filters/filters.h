// Stream filters: decoding the chain a stream's /Filter names, and deflate
// compression for the writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/object/object.h"

namespace pdf {

// One entry of a stream's filter chain: the name as written in the file
// (abbreviations such as Fl or AHx are accepted) and its DecodeParms,
// references already resolved by the caller.
struct FilterSpec {
  std::string name;
  Dict parms;
};

// Applies the chain in order. Stops, leaving the data as it is at that point,
// at an image codec (DCTDecode/DCT, JPXDecode, JBIG2Decode, CCITTFaxDecode/CCF);
// *stoppedAtImage is set then, when given. An unknown filter also stops the
// chain: the data decoded so far is returned, so that a caller still sees
// what could be read. Damaged data keeps what decoded before the damage.
// Throws pdf::Error(ErrorKind::TooLarge) as soon as the output would exceed
// maxBytes (a deflate bomb); no more than maxBytes is ever allocated for it.
std::string applyFilters(std::string_view data, const std::vector<FilterSpec>& chain, size_t maxBytes,
                         bool* stoppedAtImage = nullptr);

// zlib-wrapped (RFC 1950) deflate of data. level 0 stores, 1 is fastest,
// 9 compresses best.
std::string deflate(std::string_view data, int level = 6);

}  // namespace pdf
