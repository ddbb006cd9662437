// The sheets of a set in groups of one size and one title block, and what
// each group prints alike. Text printed the same at the same place on most
// of a group's sheets (the firm, the project and its address, field names, a
// stamp's words) marks the group's title block and the region that holds it:
// a strip along the right or the bottom edge, or a box in the corner. The
// lines in that region that differ from sheet to sheet are each sheet's own
// fields.
//
// Each sheet is compared with what its group prints, never with every other
// sheet: a sheet's texts are looked up by text and place in its group's
// table, so the cost grows with the sheets, not with their pairs.
#pragma once

#include <optional>
#include <vector>

#include "engine/titleblock/rules.h"
#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

// A box as the sheet is viewed, in points from its top-left corner.
struct ViewBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct SheetGroups {
  std::vector<size_t> groupOf;    // per page, its group
  std::vector<size_t> groupSize;  // per group, its sheets
  // Per page, per line of its view: printed alike at this place on at least
  // half the sheets of a group of two or more (the marks of its title block),
  // and on (nearly) all of them (the project's, never one sheet's).
  std::vector<std::vector<bool>> marks, common;
  // Per page: the region of its title block that its group's marks draw (a
  // strip along the right or the bottom edge, or a box in the corner), when
  // they draw one.
  std::vector<std::optional<ViewBox>> region;
};

SheetGroups groupSheets(const std::vector<PageView>& views, const TitleBlockRules& r);

}  // namespace engine::titleblock
