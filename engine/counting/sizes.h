// Doors and windows named on the floor plans by their size instead of a tag:
// a written size ("3'-4\" X 5'-0\" S.H.", "3'-0\" x 6'-8\"") or a size code
// whose inches are set smaller than its feet ("3⁰6⁰", "2⁸", "6⁰ B.F."), with
// an optional count before it ("(2) 3⁰5⁰"). One item per distinct size and
// type (keyed "S:" and its code or description), counted per placement on
// the floor-plan sheets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/setup.h"

namespace engine {

// One opening size read from a call-out.
struct SizeCallout {
  std::optional<CategoryKey> cat;  // door or window, set on every call-out read
  std::string width;               // as the engine writes a size: 3'-4"
  std::string height;              // "" for a code that gives a width only (2⁸: a 2'-8" door)
  std::string type;                // the operation in words ("single hung"), "" when none is written
  std::string mark;  // a code's digits and, for a width-only code, its type (3060, 28, 60B.F.); "" otherwise
  int units = 1;     // (2) before it: two units from one label
};

// A written size alone or with its type and qualifier words (S.H., LOUVERED,
// TEMP., W/ …), as the whole text of a call-out. Without a type word only a
// door height (6'-8", 7'-0", 8'-0") makes it an opening: room sizes,
// landings and dimension strings give nothing.
std::optional<SizeCallout> readWrittenSize(std::string_view text, const SizeCalloutRules& rules = {});

// One piece of a call-out's text and the size it is set in.
struct SizedText {
  std::string text;
  double size = 0;
};

// A size code from the pieces of one baseline: feet digits in the larger
// size, each followed by its inches in a smaller one, then type words.
std::optional<SizeCallout> readSizeCode(const std::vector<SizedText>& pieces, const SizeCalloutRules& rules = {});

// Adds the items of the size call-outs on the floor plans. Openings of a
// category that tags or schedules already count are left to them.
void countSizeCallouts(const CountingSetup& setup, Counting& out);

}  // namespace engine
