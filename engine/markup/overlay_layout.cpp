#include "engine/markup/overlay_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using L = OverlayLayout;

MarkBox centred(const Location& loc, double padW, double padH, double minW, double minH) {
  double x0 = std::min(loc.x0, loc.x1), x1 = std::max(loc.x0, loc.x1);
  double y0 = std::min(loc.y0, loc.y1), y1 = std::max(loc.y0, loc.y1);
  return {(x0 + x1) / 2, (y0 + y1) / 2, std::max(x1 - x0 + padW, minW), std::max(y1 - y0 + padH, minH)};
}

}  // namespace

double overlayUnit(const PageBox& box, int rotation) {
  ViewSize v = viewedSize(box, rotation);
  return std::max(v.vw, v.vh) / L::kReferenceSide;
}

MarkBox itemMarkBox(const Location& loc, double m) {
  return centred(loc, L::kItemPad * m, L::kItemPad * m, L::kItemMinWidth * m, L::kItemMinHeight * m);
}

MarkBox conflictMarkBox(const Location& loc, int rotation, double m) {
  int r = normaliseRotation(rotation);
  bool upright = r == 0 || r == 180;
  double padW = (upright ? L::kConflictPadAlong : L::kConflictPadAcross) * m;
  double padH = (upright ? L::kConflictPadAcross : L::kConflictPadAlong) * m;
  return centred(loc, padW, padH, L::kConflictMinWidth * m, L::kConflictMinHeight * m);
}

PagePoint badgeCorner(int rotation, double cx, double cy, double w, double h) {
  switch (normaliseRotation(rotation)) {
    case 90: return {cx - w / 2, cy - h / 2};
    case 180: return {cx + w / 2, cy - h / 2};
    case 270: return {cx + w / 2, cy + h / 2};
    default: return {cx - w / 2, cy + h / 2};
  }
}

PagePoint tagCentre(int rotation, double cx, double cy, double w, double h, double m) {
  switch (normaliseRotation(rotation)) {
    case 90: return {cx, cy + h / 2 + L::kTagGapAcross * m};
    case 180: return {cx - w / 2 - L::kTagGapAlong * m, cy};
    case 270: return {cx, cy - h / 2 - L::kTagGapAcross * m};
    default: return {cx + w / 2 + L::kTagGapAlong * m, cy};
  }
}

PageBox growBelowView(const PageBox& b, int rotation, double band) {
  switch (normaliseRotation(rotation)) {
    case 90: return {b.x, b.y, b.width + band, b.height};
    case 180: return {b.x, b.y, b.width, b.height + band};
    case 270: return {b.x - band, b.y, b.width + band, b.height};
    default: return {b.x, b.y - band, b.width, b.height + band};
  }
}

PageBox unionBox(const PageBox& a, const PageBox& b) {
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
