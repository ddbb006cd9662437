/*
 * Builds Location records for a box, a line or a block: page index, sheet label, centre and
 * corners in page points, and the centre's inches right and down on the sheet as viewed. It also
 * tests the right-hand title band and prints a Location.
 */
#include "engine/sheet/location.h"

#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"

namespace engine {

// The page index is 0-based, so index 2 is named "Page 3".
std::string pageName(int page) { return "Page " + std::to_string(page + 1); }

std::string sheetLabel(const Sheet* sheet, int page) { return sheet ? sheet->label : pageName(page); }

Location makeLocation(const PageText& page, const Sheet* sheet, const Box& box, std::string text) {
  Location loc;
  loc.page = page.page;
  loc.sheet = sheetLabel(sheet, page.page);
  loc.x = (box.x0 + box.x1) / 2;
  loc.y = (box.y0 + box.y1) / 2;
  loc.x0 = box.x0;
  loc.y0 = box.y0;
  loc.x1 = box.x1;
  loc.y1 = box.y1;
  // Only the centre is mapped to the viewed frame; dividing by 72 points per inch turns a viewed x
  // of 864 into 12.0 inches right.
  ViewPoint v = toView(page, loc.x, loc.y);
  loc.inX = roundTenth(v.vx / 72);
  loc.inY = roundTenth(v.vy / 72);
  loc.text = std::move(text);
  return loc;
}

Location makeLocation(const PageText& page, const Sheet* sheet, const TextLine& line) {
  return makeLocation(page, sheet, boxOf(line), line.text);
}

Location makeLocation(const PageText& page, const Sheet* sheet, const TextBlock& block) {
  return makeLocation(page, sheet, Box{block.x0, block.y0, block.x1, block.y1}, block.text);
}

bool inTitleBandOf(const PageText& page, const Box& box) {
  ViewPoint c = toView(page, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
  // The comparison is strict: on a sheet viewed 1000 points wide, a centre at 950 lies in the band
  // and one at exactly 900 does not.
  return c.vx > 0.9 * c.vw;
}

std::string formatLocation(const Location& loc) {
  return loc.sheet + " @ " + fixed1(loc.inX) + " in right, " + fixed1(loc.inY) + " in down";
}

}  // namespace engine
