// Title blocks: each page's sheet number, title and drawing scale, the sheet
// labels that are unique within a set, and the families of work a set holds.
//
// A sheet number is read from the value beside or under a label (SHEET NO.,
// SHEET NUMBER, DRAWING NO., DWG. NO., SHEET; "SHEET 3 OF 5" and a "3 / 9"
// box give 3), else from the largest, lowest and furthest right code in the
// title-block zone that stands out from the sheet's ordinary text. A title is
// read around the number, else beside or under a title label, else from the
// caption over a view's scale. A scale comes only from a scale field. Text
// printed the same on (nearly) every sheet of a set — the project name, a job
// number, a stamp — is never a sheet's number or title.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/records.h"

namespace engine {

// The thresholds of the title-block reader, each with its reason.
struct TitleBlockRules {
  // The title-block zone: the right 30 % and the bottom 22 % of the viewed sheet.
  double zoneRight = 0.7;
  double zoneBottom = 0.78;
  // A sheet number stands out from the sheet's ordinary text; a tag (W4) or a
  // model code in a note (HTT4) is printed at the size of the text around it.
  // A sheet of fewer lines has too little text to tell its ordinary size.
  double numberOverMedian = 1.2;
  size_t ordinaryLines = 40;
  // Text on this share of a set's sheets belongs to the set, not to one
  // sheet; two sheets that print the same are too few to tell.
  double repeatShare = 0.8;
  size_t repeatSheets = 3;
  // A label's value beside it: same baseline (x label size) and a gap along
  // the baseline of at most besideReach x label size.
  double besideBaseline = 0.4;
  double besideReach = 20;
  // A label's value under it: at most underReach x label size below the
  // label, starting at most underSlack x label size right of its end.
  double underReach = 2.5;
  double underSlack = 8;
  // A title around the number may sit this far below it (x number size):
  // some title blocks print the title cell under the number's row.
  double nearBelow = 3;
  // A caption over a view's scale line: centre to centre at most this many
  // times the larger of the two sizes.
  double captionReach = 4;
  // The pieces of one caption on its row lie at most this far apart (x size);
  // further on the row is the next cell.
  double rowGap = 2.5;
  // A sheet without a title block is named by its heading, printed larger
  // than this many times its ordinary text.
  double headingOverMedian = 1.5;
  // Where a set prints its numbers: the same spot (x number size) and size.
  double samePlace = 1.0;
  double sameSize = 0.15;
};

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
