// A page's text lines as its reader sees them, for rules that compare
// positions (a value to the right of its label, ticks along a scale bar).
#pragma once

#include <vector>

#include "engine/crosssheet/facts.h"
#include "engine/model/records.h"

namespace engine {

// The lines in the page's order, their origin and box in viewed points from
// the viewed lower-left corner (y upwards) and their angle measured from the
// viewed horizontal, so that text reading upright on a sheet turned 90 or
// 270 degrees has angle 0. On an unrotated page the lines come back as they
// are.
std::vector<TextLine> viewedLines(const PageText& page);

// Where a label starts on the viewed sheet (its value's width does not move
// it), and whether its sheet is a trade's.
LabelPlace placeOfLabel(const PageText& page, const Sheet* sheet, const TextLine& label, std::string normalised);

// The angle rounded to a whole degree, an exact half upwards.
int wholeDegrees(double angle);

}  // namespace engine
