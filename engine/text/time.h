// Times as the stored records write them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Milliseconds since 1970-01-01T00:00:00Z.
using Clock = std::function<int64_t()>;
int64_t systemClockMs();

// "YYYY-MM-DDTHH:MM:SS.sssZ".
std::string isoTime(int64_t ms);

}  // namespace engine
