// Lengths and sizes as drawings write them. A dimension value is never a
// mark: every reader that takes a mark from a plan, a list or a schedule asks
// this first. Pure functions; patterns built on first use.
#pragma once

#include <string>
#include <string_view>

#include "engine/counting/counting_rules.h"
#include "engine/model/records.h"

namespace engine {

// How a sheet writes its lengths: in decimals of a metre (2.60, 0.90), or in
// feet and inches (12'-6", 36"), where a decimal such as 1.01 is no length.
enum class LengthUnits { decimal, feetInches };

// Feet and inches when the sheet writes some lengths so, decimals otherwise.
LengthUnits lengthUnitsOf(const PageText& page, const LengthRules& rules = {});

// Whether the text, whole, is a length or a size: feet and inches (12'-6",
// 8', 3' 0 1/2"), inches (36", 1/2"), a length with its unit (12.5 m,
// 900 mm), a decimal on a sheet in decimals (2.60, 0.90; a leading zero
// before a digit, as in 01.1, writes no length), a width over a height or by
// a height (4.93/0.90, 900 x 2100, 3'-0" x 7'-0"), or a dimension string of
// several such values or bare numbers (2.60 1.10 3.45, 1200 900 1200). A
// bare whole number alone is none: it numbers rooms, doors and notes as often.
bool isDimensionValue(std::string_view text, LengthUnits units);

// Upper case, white space and hyphens removed, X as x: sizes compared as
// written (3'-0" x 7'-0" is 3' 0" X 7' 0", but not 36" x 84").
std::string normaliseSize(const std::string& size);

}  // namespace engine
