// Title blocks: each page's sheet number, title and drawing scale, the sheet
// labels that are unique within a set, and the families of work a set holds.
//
// Number: the value beside or under a number field (SHEET NO., SHEET NUMBER,
// SHEET, DRAWING NO., DWG. NO.; a "3 / 9" box gives 3), else the largest,
// lowest, furthest right code in the title-block zone that stands out from
// the sheet's ordinary text, else the n of "SHEET n OF m"; a code carried on
// to the next line ("SC20" over "-TN01") is read whole. A sheet still without
// one takes the code printed where, and as large as, the set prints its
// numbers on other sheets.
// Title: the lines around the number; else the value beside or under a title
// field (SHEET TITLE, DRAWING TITLE, TITLE); else a view's caption over its
// scale; else the small title in the number's own column; else a large
// heading outside the title block. A sheet without a number: its title field,
// its main view's caption (which gives its scale too), or its heading.
// Scale: only from a scale field (a line with SCALE and its value, the value
// beside or under a SCALE label, "М 1:200"): a detail's own scale or a note
// that says AS SHOWN is not the sheet's.
// Text printed the same on (nearly) every sheet of a set — the project name,
// a job or route number, a stamp — never names one sheet.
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
