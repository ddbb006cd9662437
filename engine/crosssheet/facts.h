// Labelled values read on every sheet (a pond's top of bank, a folio number,
// the site area, a setback) and compared across sheets. Pure functions of the
// pages and sheets: they read no file, never throw on page content and never
// fail a run. Lines are read as the sheet is viewed, so a sheet turned 90 or
// 270 degrees is read like an upright one.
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

// Where a label's value may stand when it is not on the label's own line.
// Distances are in multiples of the label's text size unless named points.
struct NearbyValueOptions {
  // A value on the same row: baselines this close, starting from just left
  // of the label's end (touching text) to a wide table column away.
  double rowBaseline = 0.45;
  double rowGapMinPt = -2;
  double rowGapMax = 32;
  // A value on the line below: one to two line steps down, aligned with the
  // label's left edge.
  double dropMin = 0.5, dropMax = 2.4;
  double alignLeft = 3;
  // A value line may hold this many characters besides the value (a unit,
  // a note) before it is a sentence rather than a value.
  size_t extraChars = 14;
};

struct CompareOptions {
  // Two locations on one page closer than this in both directions are one
  // reading printed in bold (drawn twice), not two readings.
  double samePlacePt = 3;
};

// `sheets` holds the Sheet of page p at index p; a page without one yields
// facts located under "Page <n>".
std::vector<Fact> harvestFacts(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                               const NearbyValueOptions& options = {});
// The disagreements, kind cross-sheet, without `id`.
std::vector<Conflict> compareFacts(const std::vector<Fact>& facts, const CompareOptions& options = {});

}  // namespace engine
