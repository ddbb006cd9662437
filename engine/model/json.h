// The records in their stored JSON form: fields in their defined order,
// optional fields left out when absent.
#pragma once

#include "engine/model/records.h"
#include "engine/text/json_writer.h"

namespace engine {

Json toJson(const Location& v);
Json toJson(const Sheet& v);
Json toJson(const TakeoffItem& v);
Json toJson(const ConflictValue& v);
Json toJson(const Conflict& v);
Json toJson(const SiteDataRow& v);
Json toJson(const TotalPart& v);
Json toJson(const CategoryTotal& v);
Json toJson(const TruthSummary& v);
Json toJson(const PlanSetInfo& v);
Json toJson(const TakeoffResult& v);

}  // namespace engine
