// The site model as JSON, both ways, in its stored field order: the form the
// worker's `done` answer carries, every version stores and "site.json" holds.
// Heights are written as the 32-bit floats the page keeps, in their shortest
// form (18.5, not 18.5000002), so a grid costs a few bytes a node.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/site/site_model.h"

namespace engine {

nlohmann::ordered_json siteToJson(const SiteModel& model);
// Throws nlohmann::json::exception when a field is missing or of another type.
SiteModel siteFromJson(const nlohmann::ordered_json& json);

}  // namespace engine
