// Labelled values read on every sheet and compared across sheets.
#pragma once

#include <string>
#include <vector>

#include "engine/model/records.h"

namespace engine {

struct FactAttribute {
  std::string key;    // the grouping key: tob, dhw-100, permit-BUILDING …
  std::string label;  // reader-facing
  std::string kind;   // elevation, distance, id, area, text
};

struct FactValue {
  std::string key;      // the normalised text compared across sheets
  std::string display;  // as it reads on the sheet
};

struct Fact {
  FactAttribute attr;
  std::string subject;
  FactValue value;
  Location loc;
};

// `sheets` holds the Sheet of page p at index p.
std::vector<Fact> harvestFacts(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets);
// The disagreements, kind cross-sheet, without `id`.
std::vector<Conflict> compareFacts(const std::vector<Fact>& facts);

}  // namespace engine
