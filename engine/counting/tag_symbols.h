// Which drawn symbol a set uses for which series of tags. A set draws the
// tags of one schedule in one outline (window types in hexagons, door
// numbers in pills) and other things in others (grid lines and details in
// circles, wall types in diamonds), the same numbers often serving doors
// and windows both. The outline's series is learnt from the set: an outline
// names a schedule when the codes drawn in it are that schedule's marks, at
// least two of them marks no other schedule lists, and none a mark only
// another schedule lists. Where nothing in the set names a series, the
// outlines its rule-read door and window tags (W4, D3) stand in are the
// set's tag symbols. Read-only over the counting set-up.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/counting/setup.h"
#include "engine/sheet/viewed.h"

namespace engine {

// Outlines of one shape are one kind of symbol (an ellipse, a box, a pill, a
// hexagon, a polygon of n sharp corners).
std::string shapeKey(const TagOutline& outline);

// The code a line writes as a tag: its text upper-cased without white space
// when it is one mark (AG01, 07, W4, MD); nullopt otherwise.
std::optional<std::string> tagCodeOf(const TextLine& line);

// How a code is written: letters as A, digits as 9 (AG01 is AA99).
std::string codeForm(const std::string& code);

// Text sizes compared in the rules' steps.
long long sizeKey(double size, const TagReadingRules& rules);

// The page's grid labels: single labels of one or two digits or letters in
// one size, three or more on one row or one column of the sheet (the bubbles
// of column lines 1, 2, 3 or A, B, C; a row of door numbers 101, 102, 103 is
// none). Answers the line indexes.
std::set<size_t> gridLabels(const PageText& page, const std::vector<UprightLine>& up, const TagReadingRules& rules);

struct SymbolSeries {
  std::map<std::string, std::string> scheduleOf;  // shape key -> the schedule's title
  std::set<std::string> tagShapes;                // shapes of the rule-read door and window tags
};

SymbolSeries symbolSeries(const CountingSetup& setup);

}  // namespace engine
