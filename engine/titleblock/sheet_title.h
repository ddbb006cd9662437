// Reading a page's sheet title, one rule per function, as the title-block
// reader tries them: around the number, beside or under a title label, a
// view's caption, in the number's column, a large heading elsewhere; and, on
// a sheet without a number, its heading.
#pragma once

#include <optional>
#include <string>

#include "engine/text/scale.h"
#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

// The lines around number line n (less than 9 x its size above, less than
// its size below, less than 240 points to either side) that can name a
// sheet and are at least 0.55 x its size; of those, the ones at least 0.9 x
// the largest, in reading order.
std::string titleAroundNumber(const PageView& pv, size_t n);

// The value beside or under a title label; labels in the title-block zone
// first, else the first label on the sheet. A value beside the label is
// taken whatever it reads; one under it carries on over the lines stacked
// below it.
std::string labelledTitle(const PageView& pv, const TitleBlockRules& r);

// A view's caption: the largest line over a scale field, within reach and
// overlapping it, with the pieces of its row. Of all captions the one that
// scores highest (larger, further right and down) names the sheet.
struct Caption {
  std::string title;
  std::optional<DrawingScale> scale;  // the field under it
  int line = -1;                      // the caption's own line; -1: none
};
Caption viewCaption(const PageView& pv, const TitleBlockRules& r);

// In the number's own column, at any size: the nearest line above or just
// under it that can name a sheet, with the lines of its size stacked with it
// (a small title printed over the number, a title box higher up the strip).
std::string titleNearNumber(const PageView& pv, size_t n, const TitleBlockRules& r);

// The largest line elsewhere on the sheet, larger than 1.2 x the number's
// size: not in the title-block zone (what the rules around the number left
// there is a note or a stamp) and not a line of a paragraph.
std::string headingElsewhere(const PageView& pv, size_t n);

// On a sheet without a title block: the largest text outside the title-block
// zone (where a blank title block still prints the project's name), when it
// stands out from the sheet's ordinary text and is no line of a paragraph,
// with the lines stacked under it.
std::string sheetHeading(const PageView& pv, const TitleBlockRules& r);

}  // namespace engine::titleblock
