// What a plan writes beside an opening's tag besides the tag: the width its
// dimension string gives where the figure is labelled with the opening's
// kind (600 over WINDOW, 1000 over DOOR, 6495 over SHOPFRONT), and the
// operation a call-out at the tag names (NEW FOLDING STACKING DOORS). Each
// label goes to the one tag it stands clearly nearest, of a kind the label
// names. Read-only over the counting set-up; pure functions otherwise.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/setup.h"
#include "engine/counting/tag_hits.h"

namespace engine {

// A dimension figure and the kind word written with it.
struct LabelledWidth {
  std::string figure;  // as written: 4192, 3'-0"
  std::string label;   // WINDOW, SLIDING STACKING DOORS
  Location loc;        // the figure
};

// A call-out at the tag that names how the opening works.
struct OperationLabel {
  std::set<std::string> operations;  // sliding, folding …
  std::string text;
  Location loc;
};

struct OpeningLabels {
  std::optional<LabelledWidth> width;
  std::vector<OperationLabel> operations;
};

// One per hit, in the hits' order; empty for a hit of no opening.
std::vector<OpeningLabels> openingLabelsOf(const CountingSetup& setup, const std::vector<TagHit>& hits);

// The kind of opening upper-cased words name (DOORS, WINDOW, SHOPFRONT; a
// window and a door both, an opening), or none.
std::optional<CategoryKey> openingKindNamed(std::string_view upper);

// How the openings the text names work (sliding, folding, casement, top
// hung …), each once; empty when it names none. Hardware words (SWING,
// HINGED) and STACKING, which either kind of unit is, are none.
std::set<std::string> operationsNamed(std::string_view text);

// A length as a plan or schedule writes a width: a whole number of
// millimetres (600, 4192) or feet and inches (3'-0", 2' 8"), as millimetres
// or inches with which system it is in; none for anything else.
struct WrittenLength {
  double value = 0;
  bool metric = false;
};
std::optional<WrittenLength> writtenLength(std::string_view text);

// The width a size gives as written: the first of "w x h", or the w of
// "w wide"; "" when it gives none.
std::string widthOfSize(const std::string& size);

}  // namespace engine
