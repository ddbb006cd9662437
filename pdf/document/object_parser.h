// Parsing of indirect objects ("N G obj ... endobj") and their streams at a
// given offset of the file buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "pdf/object/object.h"

namespace pdf {

// Gives the value of an indirect /Length, or nullopt when it cannot be had
// (absent, not a number, or the lookup would recurse).
using LengthResolver = std::function<std::optional<int64_t>(Ref)>;

struct IndirectObject {
  Ref ref;
  Object value;
  size_t end = 0;  // offset just past the object (after endobj when present)
  // For a stream: where its undecoded data lies in the buffer.
  size_t dataStart = 0, dataSize = 0;
};

// Reads "N G obj" at offset (white space before it allowed). Returns nullopt
// when no object header is there. When expectNum is given, the header must
// name that object number.
std::optional<IndirectObject> parseIndirectObject(std::string_view buf, size_t offset, const LengthResolver& length,
                                                  std::optional<uint32_t> expectNum = std::nullopt);

// The extent of stream data starting at dataStart: trusts length when
// "endstream" follows it (EOL variants allowed), else searches for
// "endstream", bounded by "endobj", else runs to the end of the buffer.
// Returns the end offset of the data.
size_t streamDataEnd(std::string_view buf, size_t dataStart, std::optional<int64_t> length);

}  // namespace pdf
