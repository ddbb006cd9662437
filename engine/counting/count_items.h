// Counting: tags, schedules, plan notes, call-outs and site data read from
// every sheet.
#pragma once

#include <string>
#include <vector>

#include "engine/counting/counting_rules.h"
#include "engine/model/records.h"

namespace engine {

struct Counting {
  std::vector<TakeoffItem> items;   // without `n`
  std::vector<Conflict> conflicts;  // schedule conflicts, without `id`
  std::vector<SiteDataRow> areas;
  std::vector<std::string> notes;
};

// `sheets` holds the Sheet of page p at index p. A page of kind raster (a
// scan) is counted as if it had no text.
Counting countItems(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                    const CountingRules& rules = {});

}  // namespace engine
