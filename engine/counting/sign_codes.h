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
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/filters.h"
#include "engine/model/records.h"

namespace engine {

// Whether the token is written as a catalogue number: a group 1 to 8, a
// number from 1 and an optional variant from 1 (3.24, 1.20.2); 3.0, 10.26 and
// 149.34 are not.
bool isCatalogueCode(std::string_view token);

// The lines of the page that label a sign by its catalogue number, by line
// index, with the number; empty when the page is no sign layout.
std::map<size_t, std::string> catalogueSignLabels(const PageText& page, const Sheet* sheet,
                                                  const SheetFilters& filters);

}  // namespace engine
