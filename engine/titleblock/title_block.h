// Title blocks: each page's sheet number, title and drawing scale, the sheet
// labels that are unique within a set, and the families of work a set holds.
//
// Each page is read once: its title block's fields (a field's name, the cell
// its value stands in, the value) are found, and the number, title and scale
// are chosen from them, the set's pages together.
// Number: a number field's value (SHEET NO., SHEET NUMBER, SHEET, DWG NO,
// DRAWING NO., …; a "3 / 9" box gives 3), else a code that reads as a sheet
// number and stands out in the title-block zone, else the n of "SHEET n OF
// m". A set prints its numbers in one place on every sheet: a reading there
// wins, a code alone in a box at the sheet's edge or a number of digits only
// is read there only, and a lone reading elsewhere that reads unlike the
// set's numbers is refused.
// Title: a title field's value (SHEET TITLE, DRAWING TITLE, DRAWING, TITLE),
// the lines of its cell in reading order; else the title block's cell whose
// text differs from sheet to sheet; else the lines around the number, a
// view's caption over its scale, the small title in the number's column, a
// large heading outside the title block; last, on a set that prints the same
// title block on every sheet, the cell nearest the number. A sheet without a
// number: its title field, or its main view's caption (which gives its scale
// too).
// Scale: only from a scale field (a line with SCALE and its value, the value
// of a SCALE label, "М 1:200"): a detail's own scale or a note that says AS
// SHOWN is not the sheet's.
// Text printed the same on (nearly) every sheet of a set — the project name,
// a job or route number, a stamp — never names one sheet, but a title field
// that holds the same words on every sheet (one drawing over several
// sheets) is their title.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/records.h"
#include "engine/titleblock/rules.h"

namespace engine {

// The Sheet of one page, without its label.
Sheet readTitleBlock(const PageText& page);

// The ruled lines of a page that its title block may be drawn with: those
// that reach into the title-block zone, the longest first, up to a bound. A
// page keeps these, not all its strokes, until the set is indexed.
RuledLines titleBlockLines(const PageText& page, RuledLines all, const TitleBlockRules& rules = {});

// One Sheet per page, in page order, labelled uniquely. Reads every page with
// the text that repeats across the set set aside.
std::vector<Sheet> indexSheets(const std::vector<PageText>& pages, const TitleBlockRules& rules = {});

// Always "any", plus "civil" and/or "building"; both when neither is seen.
std::set<std::string> familiesOf(const std::vector<Sheet>& sheets);

// The patterns of the title-block reader, shared with later steps.
bool isSheetNumber(std::string_view text);  // the whole (upper-cased) text is a sheet number
bool isTitleBlockLabel(std::string_view text);
// The first drawing-scale text in text, or "" when there is none (see
// engine/text/scale.h).
std::string findScale(std::string_view text);

}  // namespace engine
