// The filter chain a stream dictionary names (/Filter with /DecodeParms).
#pragma once

#include <functional>
#include <vector>

#include "pdf/filters/filters.h"
#include "pdf/object/object.h"

namespace pdf {

// resolve follows references; pass one that leaves them alone where none can
// be followed yet. /Crypt entries are left out: decryption precedes filters.
std::vector<FilterSpec> filterChain(const Dict& streamDict, const std::function<Object(const Object&)>& resolve);

}  // namespace pdf
