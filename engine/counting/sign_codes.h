// Signs labelled by their number in a national sign catalogue (3.24, 1.20.2,
// 8.2.1), as sign layouts of the former-Soviet road standards print them: the
// number alone beside each sign symbol, the numbers of the signs on one post
// side by side.
//
// Such a number is a length, level or elevation on almost every other sheet,
// so it is read only on a sheet that lays out signs, never on a floor plan or
// a trade sheet, and only where its title or a heading names a sign layout:
// how the numbers stand (in pairs, in groups, repeated) never shows it, since
// spot levels and width-over-height bubbles stand just so. A label is never
// taken from a line with anything else on it (units, ±, a second
// number), from beside other text of its size on its baseline (a table row, a
// dimension string; the number on the sign's own face may stand there), from
// a legend, from the title band unless its post reaches out of it, or from a
// column that repeats a number or is longer than a post (a table column, the
// marking labels of a row of lane lines: a post carries each sign once).
//
// Besides, codes of a state's own signs, which carry no hyphen: the set
// names them as signs in its notes (A C27 "OPEN TRENCH" SIGN SHALL BE USED),
// or the code carries the state's mark (SC3 (CA), C46(CA)). A line that is
// such a code and nothing else places one sign.
//
// And how many signs the placements of one code stand for over the set.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/filters.h"
#include "engine/model/records.h"

namespace engine {

// The codes without a hyphen that the set's text names as signs: a code
// followed by SIGN, or by its legend in quotes and SIGN (C27 "OPEN TRENCH"
// SIGN), normalised (upper case, no white space: C46(CA)).
std::set<std::string> namedSignCodes(const std::vector<PageText>& pages);

// The sign code a line places, normalised (SC3(CA), C27), when the whole
// line is a code that carries a state's mark or one the set names; nullopt
// otherwise.
std::optional<std::string> stateSignCode(std::string_view line, const std::set<std::string>& named);

// The lines of the page that label a sign by its code or catalogue number,
// by line index, with the code as the tag pass reads it (one token); empty
// on a trade sheet. Catalogue numbers only on sign layouts (below).
std::map<size_t, std::string> signLabelsOf(const PageText& page, const Sheet* sheet, const SheetFilters& filters,
                                           const std::set<std::string>& named, const SignLabelRules& rules = {});

// How many signs the placements of one code stand for. Each sign stands
// labelled at its place, so over the sheets of one series (engine/counting/
// sheet_series.h), or sheets whose titles were not read, they add up, a
// label at the spot of one on an earlier sheet counted once; of sheets of
// different kinds the one with the most counts. The reason names the sheets
// not counted ("" when every sheet counted); the note the sheets added up
// ("" when one).
struct SignCount {
  double count = 0;
  std::string reason, note;
};
SignCount countSignPlacements(const std::vector<Location>& placements, const std::vector<Sheet>& sheets);

// Whether the token is written as a catalogue number: a group 1 to 8, a
// number from 1 and an optional variant from 1 (3.24, 1.20.2); 3.0, 10.26 and
// 149.34 are not.
bool isCatalogueCode(std::string_view token);

// The lines of the page that label a sign by its catalogue number, by line
// index, with the number; empty when the page is no sign layout.
std::map<size_t, std::string> catalogueSignLabels(const PageText& page, const Sheet* sheet, const SheetFilters& filters,
                                                  const SignLabelRules& rules = {});

}  // namespace engine
