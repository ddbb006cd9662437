// Reading the sheet numbers of a set: every reading each page offers, and
// the one that names each sheet, chosen for the set together. A set prints
// its numbers in one place on every sheet and they run in sequences
// (A-101, A-102; TSDE01 … TSDE04; 1 … 9): a reading at the place where the
// other sheets print theirs wins over one elsewhere, and a lone reading
// elsewhere that reads unlike the set's numbers is refused.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/titleblock/fields.h"
#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

// How a number was read, the surest last: a code that reads as a sheet
// number only where the set's other sheets print theirs in the same place (a
// short code alone in a small drawn box at the sheet's edge, a number of
// digits only or of four letters standing out in the title-block zone), the
// n of "SHEET n OF m" (which may count the sheets rather than name them), a
// code that reads as a sheet number, the value of a number field.
enum class NumberSource { none, placed, sheetOf, code, field };

struct NumberChoice {
  int line = -1;  // a line of the page's view
  std::string number;
  NumberSource source = NumberSource::none;
};

struct NumberCandidate {
  NumberChoice choice;
  double score = 0;     // larger, further right and down is higher
  double fx = 0, fy = 0;  // the line's centre as shares of the viewed sheet
};

// Every reading of a number on the page: number fields' values, the lines of
// the title-block zone that read as a sheet number and stand out from the
// sheet's ordinary text (not a value of another field: a revision, a job
// number), "SHEET n OF m", and codes alone in a small box at the sheet's
// edge.
std::vector<NumberCandidate> numberCandidates(const PageView& pv, const std::vector<Field>& fields,
                                              const TitleBlockRules& r);

// One choice per page (none where no reading names the sheet). A number read
// on (nearly) every sheet (a route, project or job name) names none.
std::vector<NumberChoice> chooseNumbers(const std::vector<std::vector<NumberCandidate>>& perPage,
                                        const TitleBlockRules& r);

}  // namespace engine::titleblock
