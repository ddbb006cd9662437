/*
 * Maps page points, boxes, ruled lines and angles onto the sheet as its rotation shows it. toView
 * turns a point, measured from the page origin, into the viewed top-left frame, and viewToPage
 * inverts that for a box. The upright and viewed-line frames are built on toView by flipping y
 * against the viewed height, and pageBoxOf runs that chain back. An unrotated page gets its input
 * back unchanged.
 */
#include "engine/sheet/viewed.h"

#include <algorithm>
#include <cmath>

#include "pdf/document/rotation.h"

namespace engine {

namespace {

PageBox pageBox(const PageText& page) { return {page.ox, page.oy, page.width, page.height}; }

// Page point (x, y) on the viewed sheet with y up, from its lower-left corner.
PagePoint viewedUp(const PageText& page, double x, double y) {
  ViewPoint v = toView(page, x, y);
  return {v.vx, v.vh - v.vy};
}

// The same from the page's own origin: upright coordinates.
PagePoint upright(const PageText& page, double x, double y) {
  PagePoint p = viewedUp(page, x, y);
  return {p.x + page.ox, p.y + page.oy};
}

// The box with corners a and b, turned from opposite corners of a page box.
Box spanned(PagePoint a, PagePoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

int rotationOf(const PageText& page) { return pdf::normaliseRotation(page.rotate); }

ViewPoint toView(const PageText& page, double x, double y) {
  // The results are vx and vy, then the viewed width and height. Example: on a 600 by 1000 page at
  // (10, 20), point (110, 220) has dx 100 and dy 200, so rotation 0 gives (100, 800) and rotation
  // 90 gives (200, 100).
  double dx = x - page.ox, dy = y - page.oy, W = page.width, H = page.height;
  switch (rotationOf(page)) {
    case 90: return {dy, dx, H, W};
    case 180: return {W - dx, dy, W, H};
    case 270: return {H - dy, W - dx, H, W};
    default: return {dx, H - dy, W, H};
  }
}

ViewSize viewedSize(const PageBox& box, int rotation) {
  int r = pdf::normaliseRotation(rotation);
  if (r == 90 || r == 270) return {box.height, box.width};
  return {box.width, box.height};
}

PagePoint viewToPage(const PageBox& b, int rotation, double vx, double vy) {
  // Each case inverts the matching case of toView, measured from the box corner instead of the
  // page origin. At 90 on a letter box, viewed (10, 20) is page (20, 10).
  switch (pdf::normaliseRotation(rotation)) {
    case 90: return {b.x + vy, b.y + vx};
    case 180: return {b.x + b.width - vx, b.y + vy};
    case 270: return {b.x + b.width - vy, b.y + b.height - vx};
    default: return {b.x + vx, b.y + b.height - vy};
  }
}

double viewedAngle(const PageText& page, double angle) {
  // fmod leaves a within (-360, 360), so one whole-turn correction is enough. Rotation 90 turns
  // angle 0 into -90, and -180 comes out as 180.
  double a = std::fmod(angle - rotationOf(page), 360.0);
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return a;
}

// Adding a half and then flooring sends -0.5 to 0 and 0.5 to 1.
int wholeDegrees(double angle) { return static_cast<int>(std::floor(angle + 0.5)); }

int wholeDirection(double angle) { return static_cast<int>(pdf::wrapDegrees(wholeDegrees(angle))); }

UprightLine uprightOf(const PageText& page, const TextLine& l) {
  // This shortcut keeps the angle as read, without wrapping it. Rotated lines have their mapped
  // corners re-ordered by spanned, because a turn can make x0 the larger value.
  if (rotationOf(page) == 0) return {l.x, l.y, l.x0, l.y0, l.x1, l.y1, l.angle};
  PagePoint o = upright(page, l.x, l.y);
  Box b = spanned(upright(page, l.x0, l.y0), upright(page, l.x1, l.y1));
  return {o.x, o.y, b.x0, b.y0, b.x1, b.y1, viewedAngle(page, l.angle)};
}

std::vector<UprightLine> uprightLines(const PageText& page) {
  std::vector<UprightLine> out;
  out.reserve(page.lines.size());
  for (const auto& l : page.lines) out.push_back(uprightOf(page, l));
  return out;
}

RuledLines uprightRuled(const PageText& page, const RuledLines& lines) {
  if (rotationOf(page) == 0) return lines;
  RuledLines out;
  auto add = [&](PagePoint a, PagePoint b) {
    // A segment that rises no more than it runs goes across, so a quarter turn sends page-level
    // lines down. An exact diagonal counts as across.
    if (std::fabs(a.y - b.y) <= std::fabs(a.x - b.x)) {
      out.across.push_back({(a.y + b.y) / 2, std::min(a.x, b.x), std::max(a.x, b.x)});
    } else {
      out.down.push_back({(a.x + b.x) / 2, std::min(a.y, b.y), std::max(a.y, b.y)});
    }
  };
  for (const auto& l : lines.across) add(upright(page, l.from, l.at), upright(page, l.to, l.at));
  for (const auto& l : lines.down) add(upright(page, l.at, l.from), upright(page, l.at, l.to));
  // A turn can reverse the order of levels, so both lists are sorted again, by level and then by
  // start.
  auto byLevel = [](const RuledLine& a, const RuledLine& b) {
    return a.at < b.at || (a.at == b.at && a.from < b.from);
  };
  std::sort(out.across.begin(), out.across.end(), byLevel);
  std::sort(out.down.begin(), out.down.end(), byLevel);
  return out;
}

Box pageBoxOf(const PageText& page, const Box& u) {
  if (rotationOf(page) == 0) return u;
  // Undo upright(): the viewed point first, then the page point it shows.
  const double vh = toView(page, page.ox, page.oy).vh;
  auto back = [&](double ux, double uy) {
    // vh depends only on page size and rotation. vh minus the y-up height above the origin gives
    // the downward viewed y that viewToPage expects.
    return viewToPage(pageBox(page), page.rotate, ux - page.ox, vh - (uy - page.oy));
  };
  return spanned(back(u.x0, u.y0), back(u.x1, u.y1));
}

std::vector<TextLine> viewedLines(const PageText& page) {
  if (rotationOf(page) == 0) return page.lines;
  std::vector<TextLine> out;
  out.reserve(page.lines.size());
  for (const TextLine& l : page.lines) {
    TextLine v = l;
    PagePoint o = viewedUp(page, l.x, l.y);
    v.x = o.x;
    v.y = o.y;
    Box b = spanned(viewedUp(page, l.x0, l.y0), viewedUp(page, l.x1, l.y1));
    v.x0 = b.x0, v.y0 = b.y0, v.x1 = b.x1, v.y1 = b.y1;
    // At rotation 90, an angle of 90.06 becomes 0.06 and rounds to 0.1, while 90.04 rounds to 0.
    // Lines on an unrotated page keep their angle as read.
    v.angle = std::round(viewedAngle(page, l.angle) * 10) / 10;
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace engine
