// A stored TakeoffResult read back from its JSON form, for writing its
// documents again (the report of a stored version, fixtures in tests).
// Lenient: a missing or mistyped field keeps its default.
#pragma once

#include <string_view>

#include "engine/model/records.h"

namespace engine {

// Throws std::invalid_argument when the text is not a JSON object.
TakeoffResult resultFromJson(std::string_view json);

}  // namespace engine
