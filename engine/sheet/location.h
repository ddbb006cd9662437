// Where things are on a sheet: the Location record with its inches from the
// viewed top-left corner (viewed.h), and what a sheet is called.
#pragma once

#include <optional>
#include <string>

#include "engine/model/records.h"

namespace engine {

// What page p (0-based) is called when no sheet number names it: "Page 3"
// for page 2.
std::string pageName(int page);
// The sheet's label, else pageName(page); sheet may be null.
std::string sheetLabel(const Sheet* sheet, int page);

// The Location of a box on a sheet; sheet may be null (pageName then).
Location makeLocation(const PageText& page, const Sheet* sheet, const Box& box, std::string text);
Location makeLocation(const PageText& page, const Sheet* sheet, const TextLine& line);
Location makeLocation(const PageText& page, const Sheet* sheet, const TextBlock& block);

inline Box boxOf(const TextLine& l) { return {l.x0, l.y0, l.x1, l.y1}; }

// The box's centre lies in the right-hand tenth of the sheet as displayed,
// where the title block stands.
bool inTitleBandOf(const PageText& page, const Box& box);

// "C-3 @ 12.0 in right, 4.5 in down".
std::string formatLocation(const Location& loc);

}  // namespace engine
