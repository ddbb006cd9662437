// Reading a page's sheet title, one rule per function, as the title-block
// reader tries them: a title field's value; the sheet's own words nearest the
// number; the title block's cells (for a set that prints one block on every
// sheet); a large heading elsewhere; a view's caption on a sheet without a
// number. The choice between a set's readings is title_block.cpp's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/text/scale.h"
#include "engine/titleblock/fields.h"
#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

// The title a title field gives: the lines of its cell (none that names
// another field), the line beside its name, or the lines stacked under it;
// "" when it gives none. A value the whole set prints is still the title of
// a one-drawing set, so repeated text is kept.
std::string fieldTitle(const PageView& pv, const Field& f, const TitleBlockRules& r);

// A cell of the title block that no field names and that can hold a title:
// its lines' text (in reading order), their largest size and its box.
struct TitleCell {
  std::string text;
  double size = 0;
  Box box;
};
// The cells of the page's title-block zone that hold text able to name a
// sheet and none that is a field's name or value; taken lines: those that
// are.
std::vector<TitleCell> titleCells(const PageView& pv, const std::vector<bool>& taken, const TitleBlockRules& r);

// The sheet's own words nearest number line n in its title block: of the
// block's lines of words that its group does not print alike on (nearly)
// every sheet (the project's) and that name no field, hold no field's value,
// code or scale and name no one (namesSomeone: a firm, a person, an address,
// a date), the nearest to the number; with the other lines of its drawn cell
// (those every sheet prints too: a title whose last lines are alike) or,
// without one, the own lines stacked with it at its size and the pieces of
// its row (FIRST FLOOR POWER / & SYSTEMS PLAN; MAINTENANCE OF TRAFFIC), in
// reading order. A title that still names someone gives way to the next
// nearest. A sheet alone in its group (alone) tells its title from the
// project's by nothing it shares: its largest words first, of at least the
// Part's share of the number's size. "" when none.
std::string ownTitle(const PageView& pv, size_t n, const std::vector<bool>& taken, bool alone,
                     const TitleBlockRules& r);

// A view's caption: the largest line over a scale field, within reach and
// overlapping it, with the pieces of its row. Of all captions the one that
// scores highest (larger, further right and down) names the sheet.
struct Caption {
  std::string title;
  std::optional<DrawingScale> scale;  // the field under it
  int line = -1;                      // the caption's own line; -1: none
};
Caption viewCaption(const PageView& pv, const TitleBlockRules& r);

// The largest line elsewhere on the sheet, larger than 1.2 x the number's
// size: not in the title-block zone (what the rules around the number left
// there is a note or a stamp) and not a line of a paragraph.
std::string headingElsewhere(const PageView& pv, size_t n);

}  // namespace engine::titleblock
