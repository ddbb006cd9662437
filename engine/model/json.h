// The records in their stored JSON form, both ways, through nlohmann's
// ordered JSON: `Json(record)` writes one, `json.get<Record>()` reads one.
// Fields are written in their defined order (records.h). Optional fields
// are left out when absent, except a sheet's scale, which is null.
// Reading is lenient, for results stored by any engine version: a missing,
// null or mistyped field keeps its default, and a list keeps the elements
// that read (for a list of records: those that are objects); an enumeration
// written with a name it does not know keeps its default too.
#pragma once

#include <string_view>

#include "engine/model/records.h"
#include "engine/text/json.h"

namespace engine {

void to_json(Json& j, const Location& v);
void to_json(Json& j, const Sheet& v);
void to_json(Json& j, const TakeoffItem& v);
void to_json(Json& j, const ConflictValue& v);
void to_json(Json& j, const Conflict& v);
void to_json(Json& j, const SiteDataRow& v);
void to_json(Json& j, const TotalPart& v);
void to_json(Json& j, const CategoryTotal& v);
void to_json(Json& j, const TruthSummary& v);
void to_json(Json& j, const PlanSetInfo& v);
void to_json(Json& j, const TakeoffResult& v);

void from_json(const Json& j, Location& v);
void from_json(const Json& j, Sheet& v);
void from_json(const Json& j, TakeoffItem& v);
void from_json(const Json& j, ConflictValue& v);
void from_json(const Json& j, Conflict& v);
void from_json(const Json& j, SiteDataRow& v);
void from_json(const Json& j, TotalPart& v);
void from_json(const Json& j, CategoryTotal& v);
void from_json(const Json& j, TruthSummary& v);
void from_json(const Json& j, PlanSetInfo& v);
void from_json(const Json& j, TakeoffResult& v);

// A stored result read back from its JSON text, for writing its documents
// again (the report of a stored version, fixtures in tests). Throws
// std::invalid_argument when the text is not a JSON object.
TakeoffResult resultFromJson(std::string_view json);

}  // namespace engine
