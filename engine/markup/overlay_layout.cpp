/*
 * Turns a reader Location and a sheet's viewed box into overlay mark geometry in unrotated page
 * points, with every size scaled by the overlay unit m. centred normalises and pads a location;
 * the item and conflict boxes it builds are what badgeCentre and tagCentre anchor to, and those
 * translate viewed directions into page directions for each rotation. growBelowView and unionBox
 * size the sheet together with its footer band. The functions share no state, so a caller that
 * wants badges kept apart must pass the badges it has already placed back in through keepClear.
 */
#include "engine/markup/overlay_layout.h"

#include <algorithm>
#include <cmath>

#include "pdf/document/rotation.h"

namespace engine {

namespace {

using L = OverlayLayout;

// Taking min and max first makes a location written right to left come out positive. Example: x
// 140..100, y 100..110 with item pads of 8 and minimums of 16 by 14 at m 1 gives centre (120,
// 105), width 40+8 = 48 and height 10+8 = 18.
MarkBox centred(const Location& loc, double padW, double padH, double minW, double minH) {
  double x0 = std::min(loc.x0, loc.x1), x1 = std::max(loc.x0, loc.x1);
  double y0 = std::min(loc.y0, loc.y1), y1 = std::max(loc.y0, loc.y1);
  return {(x0 + x1) / 2, (y0 + y1) / 2, std::max(x1 - x0 + padW, minW), std::max(y1 - y0 + padH, minH)};
}

}  // namespace

// Only the larger viewed side counts: a 2448 by 1584 sheet gives 1, and a 612 by 792 page gives
// 792/2448, about 0.32.
double overlayUnit(const PageBox& box, int rotation) {
  ViewSize v = viewedSize(box, rotation);
  return std::max(v.vw, v.vh) / L::kReferenceSide;
}

// With zero pads and zero minimums this is just the text's own normalised extent.
PageBox locationBox(const Location& loc) {
  MarkBox b = centred(loc, 0, 0, 0, 0);
  return b.box();
}

MarkBox itemMarkBox(const Location& loc, double m) {
  return centred(loc, L::kItemPad * m, L::kItemPad * m, L::kItemMinWidth * m, L::kItemMinHeight * m);
}

MarkBox conflictMarkBox(const Location& loc, int rotation, double m) {
  int r = pdf::normaliseRotation(rotation);
  // At 0 and 180 the viewed horizontal is page x, so the along pad goes on the width; at 90 and
  // 270 the two pads swap. The minimums stay on page width and height.
  bool upright = r == 0 || r == 180;
  double padW = (upright ? L::kConflictPadAlong : L::kConflictPadAcross) * m;
  double padH = (upright ? L::kConflictPadAcross : L::kConflictPadAlong) * m;
  return centred(loc, padW, padH, L::kConflictMinWidth * m, L::kConflictMinHeight * m);
}

PageBox badgeBox(const PagePoint& c, double m) {
  double r = L::kBadgeRadius * m;
  return {c.x - r, c.y - r, 2 * r, 2 * r};
}

PagePoint badgeCentre(const MarkBox& box, int rotation, const PageBox& sheet, double m,
                      const std::vector<PageBox>& keepClear) {
  const double radius = L::kBadgeRadius * m;
  // The viewed left and up directions in page points.
  PagePoint left{-1, 0}, up{0, 1};
  // The viewed left and up directions rotate with the page; any rotation not listed falls to the
  // unrotated case.
  switch (pdf::normaliseRotation(rotation)) {
    case 90: left = {0, -1}, up = {-1, 0}; break;
    case 180: left = {1, 0}, up = {0, -1}; break;
    case 270: left = {0, 1}, up = {1, 0}; break;
    default: break;
  }
  // reach is the box's half extent along d plus the badge radius. Example: a 48 by 18 box at m 1
  // going left gives 24+8.5 = 32.5, and the gap of 1 puts the badge's edge 1 point off the box.
  auto reach = [&](PagePoint d) { return std::fabs(d.x) * box.w / 2 + std::fabs(d.y) * box.h / 2 + radius; };
  auto beside = [&](PagePoint d, double sign) {
    double k = sign * (reach(d) + L::kBadgeGap * m);
    return PagePoint{box.cx + d.x * k, box.cy + d.y * k};
  };
  // The order is left (+left), right (-left), above (+up), below (-up), which is also the
  // preference order.
  const PagePoint sides[] = {beside(left, 1), beside(left, -1), beside(up, 1), beside(up, -1)};
  auto onSheet = [&](const PagePoint& c) {
    return c.x - radius >= sheet.x && c.x + radius <= sheet.x + sheet.width && c.y - radius >= sheet.y &&
           c.y + radius <= sheet.y + sheet.height;
  };
  // The tests use strict inequalities, so a badge that only touches a kept-clear box still counts
  // as clear.
  auto clear = [&](const PagePoint& c) {
    PageBox b = badgeBox(c, m);
    for (const PageBox& o : keepClear)
      if (b.x < o.x + o.width && o.x < b.x + b.width && b.y < o.y + o.height && o.y < b.y + b.height) return false;
    return true;
  };
  for (const PagePoint& c : sides)
    if (onSheet(c) && clear(c)) return c;
  for (const PagePoint& c : sides)
    if (onSheet(c)) return c;
  // Last resort: the left candidate is clamped onto the sheet. The std::max keeps clamp's low
  // bound at or under its high bound when the sheet is narrower than a badge.
  PagePoint c = sides[0];
  c.x = std::clamp(c.x, sheet.x + radius, std::max(sheet.x + radius, sheet.x + sheet.width - radius));
  c.y = std::clamp(c.y, sheet.y + radius, std::max(sheet.y + radius, sheet.y + sheet.height - radius));
  return c;
}

// The offset goes to the viewed right: page +x at 0, +y at 90, -x at 180 and -y at 270. The gap is
// the along gap when that direction is page x and the across gap when it is page y.
PagePoint tagCentre(int rotation, double cx, double cy, double w, double h, double m) {
  switch (pdf::normaliseRotation(rotation)) {
    case 90: return {cx, cy + h / 2 + L::kTagGapAcross * m};
    case 180: return {cx - w / 2 - L::kTagGapAlong * m, cy};
    case 270: return {cx, cy - h / 2 - L::kTagGapAcross * m};
    default: return {cx + w / 2 + L::kTagGapAlong * m, cy};
  }
}

// Each case extends the edge that is the viewed bottom: the low page y at 0, the high x at 90, the
// high y at 180 and the low x at 270. The viewed top-left corner stays where it was.
PageBox growBelowView(const PageBox& b, int rotation, double band) {
  switch (pdf::normaliseRotation(rotation)) {
    case 90: return {b.x, b.y, b.width + band, b.height};
    case 180: return {b.x, b.y, b.width, b.height + band};
    case 270: return {b.x - band, b.y, b.width + band, b.height};
    default: return {b.x, b.y - band, b.width, b.height + band};
  }
}

// Example: {0,0,612,792} with {10,-76,600,868} gives {0,-76,612,868}.
PageBox unionBox(const PageBox& a, const PageBox& b) {
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
