// Reading a page's sheet number: every reading the page offers, and the one
// that names the sheet.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

// How a number was read, the surest first wins: the value of a number
// field, a code that reads as a sheet number, the n of "SHEET n OF m" (which
// may count the sheets rather than name them).
enum class NumberSource { none, sheetOf, code, field };

struct NumberChoice {
  int line = -1;
  std::string number;
  NumberSource source = NumberSource::none;
};

// Every reading of a number in the title-block zone, each with its corner
// score: a number field's value, a line that reads as a sheet number and
// stands out from the sheet's ordinary text, "SHEET n OF m".
std::vector<std::pair<NumberChoice, double>> numberCandidates(const PageView& pv, const TitleBlockRules& r);

// The surest reading, then the highest score, the earlier on a tie; a number
// in setNumbers — one the set reads on (nearly) every sheet: a route, project
// or job name — names no sheet.
NumberChoice chooseNumber(const std::vector<std::pair<NumberChoice, double>>& candidates,
                          const std::set<std::string>& setNumbers);

}  // namespace engine::titleblock
