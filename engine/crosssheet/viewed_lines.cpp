/*
 * Maps a page's text lines and label positions into the sheet as viewed, using toView for every
 * point. Each line's origin and all four box corners are mapped, and y is flipped to count upward
 * from the viewed bottom. The angle is shifted by the page's rotation. Label places are kept as
 * fractions of the viewed width and height.
 */
#include "engine/crosssheet/viewed_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/sheet/location.h"

namespace engine {

// floor(x + 0.5) sends 2.5 to 3 but -2.5 to -2.
int wholeDegrees(double angle) { return static_cast<int>(std::floor(angle + 0.5)); }

LabelPlace placeOfLabel(const PageText& page, const Sheet* sheet, const TextLine& label, std::string normalised) {
  ViewPoint v = toView(page, label.x, label.y);
  // A zero viewed width or height gives 0 instead of dividing by zero.
  return LabelPlace{std::move(normalised), v.vw > 0 ? v.vx / v.vw : 0, v.vh > 0 ? v.vy / v.vh : 0,
                    sheet && sheet->sheetClass.trade};
}

std::vector<TextLine> viewedLines(const PageText& page) {
  // Negative rotations fold into 0..359: -90 becomes 270.
  int r = ((page.rotate % 360) + 360) % 360;
  if (r != 90 && r != 180 && r != 270) return page.lines;  // as toView: other angles stay unturned
  std::vector<TextLine> out;
  out.reserve(page.lines.size());
  for (const TextLine& l : page.lines) {
    TextLine v = l;
    ViewPoint o = toView(page, l.x, l.y);
    v.x = o.vx;
    v.y = o.vh - o.vy;
    double xs[2] = {l.x0, l.x1}, ys[2] = {l.y0, l.y1};
    // The box is rebuilt as the min and max over all four mapped corners, since turning swaps
    // which corner is lower-left.
    v.x0 = v.y0 = INFINITY;
    v.x1 = v.y1 = -INFINITY;
    for (double x : xs)
      for (double y : ys) {
        ViewPoint p = toView(page, x, y);
        v.x0 = std::min(v.x0, p.vx);
        v.x1 = std::max(v.x1, p.vx);
        v.y0 = std::min(v.y0, p.vh - p.vy);
        v.y1 = std::max(v.y1, p.vh - p.vy);
      }
    // The sheet is shown turned clockwise by r: every direction turns with it.
    double a = std::fmod(l.angle - r, 360.0);
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    v.angle = std::round(a * 10) / 10;
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace engine
