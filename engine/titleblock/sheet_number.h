// Reading the sheet numbers of a set: every reading each page offers, and
// the one that names each sheet, chosen for each group of sheets together.
// A group prints its numbers in one place on every sheet, each sheet's own,
// running in a sequence (A-101, A-102; C 100.00, C 101.00; 1 … 9), most often
// the largest text of the title block: the place where the group's sheets
// print codes that differ from sheet to sheet is where each sheet's number is
// read, a lone reading elsewhere that reads unlike the set's numbers is
// refused, and text every sheet prints alike (a route, a project or a job
// number, the count of sheets) names none.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/titleblock/fields.h"
#include "engine/titleblock/sheet_groups.h"
#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

// How a number was read, the surest last: a code read as a sheet number only
// where the group's other sheets print theirs in the same place (the sheet's
// own code in its title block, digits alone included; a short code alone in a
// small drawn box at the sheet's edge; a code in parentheses or after a dash
// at the end of the title's line), the n of "SHEET n OF m" (which may count
// the sheets rather than name them), a code that reads as a sheet number and
// stands out, the value of a number field.
enum class NumberSource { none, placed, titled, sheetOf, code, field };

struct NumberChoice {
  int line = -1;  // a line of the page's view
  std::string number;
  NumberSource source = NumberSource::none;
  std::string rest;  // titled: the line's text before the code (the title)
};

struct NumberCandidate {
  NumberChoice choice;
  double score = 0;       // larger, further right and down is higher
  double fx = 0, fy = 0;  // the line's centre as shares of the viewed sheet
  ViewBox box;            // the code's own extent, viewed, as shares of the sheet
  double size = 0;        // its text size over the page's ordinary size
};

// Every reading of a number on the page: number fields' values, the lines of
// the title-block zone that read as a sheet number and stand out from the
// sheet's ordinary text (not a value of another field: a revision, a job
// number), "SHEET n OF m", codes alone in a small box at the sheet's edge,
// and in the title block the sheet's own codes and a code at the end of a
// line of words. Lines the group prints alike are none.
std::vector<NumberCandidate> numberCandidates(const PageView& pv, const std::vector<Field>& fields,
                                              const TitleBlockRules& r);

// One choice per page (none where no reading names the sheet); groupOf: each
// page's group (sheet_groups.h).
std::vector<NumberChoice> chooseNumbers(const std::vector<std::vector<NumberCandidate>>& perPage,
                                        const std::vector<size_t>& groupOf, const TitleBlockRules& r);

}  // namespace engine::titleblock
