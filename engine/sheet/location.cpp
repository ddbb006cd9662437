#include "engine/sheet/location.h"

#include "engine/text/numbers.h"

namespace engine {

ViewPoint toView(const PageText& page, double x, double y) {
  double dx = x - page.ox, dy = y - page.oy, W = page.width, H = page.height;
  int r = ((page.rotate % 360) + 360) % 360;
  switch (r) {
    case 90: return {dy, dx, H, W};
    case 180: return {W - dx, dy, W, H};
    case 270: return {H - dy, W - dx, H, W};
    default: return {dx, H - dy, W, H};
  }
}

Location makeLocation(const PageText& page, const Sheet* sheet, const Box& box, std::string text) {
  Location loc;
  loc.page = page.page;
  loc.sheet = sheet ? sheet->label : "Page " + std::to_string(page.page + 1);
  loc.x = (box.x0 + box.x1) / 2;
  loc.y = (box.y0 + box.y1) / 2;
  loc.x0 = box.x0;
  loc.y0 = box.y0;
  loc.x1 = box.x1;
  loc.y1 = box.y1;
  ViewPoint v = toView(page, loc.x, loc.y);
  loc.inX = roundTenth(v.vx / 72);
  loc.inY = roundTenth(v.vy / 72);
  loc.text = std::move(text);
  return loc;
}

Location makeLocation(const PageText& page, const Sheet* sheet, const TextLine& line) {
  return makeLocation(page, sheet, Box{line.x0, line.y0, line.x1, line.y1}, line.text);
}

Location makeLocation(const PageText& page, const Sheet* sheet, const TextBlock& block) {
  return makeLocation(page, sheet, Box{block.x0, block.y0, block.x1, block.y1}, block.text);
}

std::string formatLocation(const Location& loc) {
  return loc.sheet + " @ " + fixed1(loc.inX) + " in right, " + fixed1(loc.inY) + " in down";
}

}  // namespace engine
