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
  // A number each firm gives the job itself (job, project number): the
  // architect's and a consultant's title blocks carry different ones.
  bool firmNumber = false;
};

struct FactValue {
  std::string key;      // the normalised text compared across sheets
  std::string display;  // as it reads on the sheet
};

// Where a fact's label stands, to tell one title block from another: the same
// block prints the same label at the same place on every sheet it is on.
struct LabelPlace {
  std::string label;    // the label as printed, normalised (JOB NO)
  double x = 0, y = 0;  // its start, as shares of the viewed sheet from its top-left
  // On a trade's sheet (electrical, mechanical, plumbing, structural): drawn
  // by a consultant, whose block may carry its own numbers in the lead
  // firm's template.
  bool trade = false;
};

// Where a label starts on the viewed sheet (its value's width does not move
// it), and whether its sheet is a trade's.
LabelPlace placeOfLabel(const PageText& page, const Sheet* sheet, const TextLine& label, std::string normalised);

struct Fact {
  FactAttribute attr;
  std::string subject;
  FactValue value;
  Location loc;
  LabelPlace place;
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
  // A firm's name and address under its role heading: at most firmLines
  // lines, each the next one down (at most firmLineStep of the larger text
  // height below the one above), starting within firmAlign heading heights
  // of the heading's left edge, all within firmSizeShare of the first one's
  // height (a smaller field label below is the next field).
  size_t firmLines = 5;
  double firmLineStep = 1.8;
  double firmAlign = 1;
  double firmSizeShare = 0.25;
  // A value line may hold this many characters besides the value (a unit,
  // a note) before it is a sentence rather than a value.
  size_t extraChars = 14;
};

struct CompareOptions {
  // Two locations on one page closer than this in both directions are one
  // reading printed in bold (drawn twice), not two readings.
  double samePlacePt = 3;
  // Labels this close (a share of the sheet's width and height) stand in one
  // title block: a block drawn from one template lands within a fraction of
  // an inch of the same place on every sheet.
  double sameBlockShare = 0.02;
};

// `sheets` holds the Sheet of page p at index p; a page without one yields
// facts located under "Page <n>".
std::vector<Fact> harvestFacts(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                               const NearbyValueOptions& options = {});
// The disagreements, kind cross-sheet, without `id`. A firm's own number
// (`firmNumber`) that reads one value in each title block, or one on the lead
// firm's sheets and one on each trade's (a consultant's job number on its
// electrical sheets), is each firm's own, no conflict; one that reads one
// value in each discipline otherwise (the A sheets one, the C sheets another)
// is a medium conflict; any other disagreement is high.
std::vector<Conflict> compareFacts(const std::vector<Fact>& facts, const CompareOptions& options = {});

}  // namespace engine
