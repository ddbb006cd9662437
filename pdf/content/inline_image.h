// Finding the end of an inline image (BI ... ID data EI). The data is binary
// and may itself contain "EI", so its length is computed from the image
// dictionary when the data is unfiltered, and otherwise the end is searched
// for: white space, EI, then a delimiter and something that reads as content.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdf/document/document.h"

namespace pdf {

// The value of an inline image key, under its full or abbreviated name.
const Object& inlineImageEntry(const Dict& dict, std::string_view full, std::string_view abbr);

// Colour components of an image colour space (a name, abbreviated or from
// the resources' /ColorSpace, or an array); 0 when unknown.
int colorComponents(const Document& doc, const Object& space, const Dict& resources);

// The byte count of unfiltered data from the image dictionary, or -1 when
// it cannot be told (filters, missing or absurd sizes).
int64_t inlineImageDataLength(const Document& doc, const Dict& image, const Dict& resources);

// Where the data starting at dataStart ends: `dataEnd` is the offset of the
// E of the closing EI (or the buffer's end), `resume` the offset after EI.
struct InlineImageEnd {
  size_t dataEnd;
  size_t resume;
};
InlineImageEnd findInlineImageEnd(std::string_view buf, size_t dataStart, int64_t knownLength);

}  // namespace pdf
