// Where things are on a sheet: viewed positions (rotation applied) and the
// Location record with its inches from the viewed top-left corner.
#pragma once

#include <optional>
#include <string>

#include "engine/model/records.h"

namespace engine {

// The viewed position of page point (x, y): the page is shown turned
// clockwise by its rotation.
ViewPoint toView(const PageText& page, double x, double y);

// The Location of a box on a sheet; sheet may be null ("Page <n>" then).
Location makeLocation(const PageText& page, const Sheet* sheet, const Box& box, std::string text);
Location makeLocation(const PageText& page, const Sheet* sheet, const TextLine& line);
Location makeLocation(const PageText& page, const Sheet* sheet, const TextBlock& block);

// "C-3 @ 12.0 in right, 4.5 in down".
std::string formatLocation(const Location& loc);

}  // namespace engine
