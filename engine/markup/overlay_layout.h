// Where the marks of one sheet of "Overlay.pdf" go: the overlay unit, the
// item and conflict boxes, their badge and tag anchors, and the footer band
// that grows the sheet below its viewed bottom edge.
//
// All boxes are in unrotated page points. The sheet's box is its viewed box
// (the crop box clipped to the media box, normalised), the same box the
// reader measured every Location from, so a Location's inches land on the
// same spot of the overlay. Pure arithmetic; nothing throws.
#pragma once

#include <vector>

#include "engine/model/records.h"
#include "engine/sheet/viewed.h"

namespace engine {

struct OverlayLayout {
  // A 34 by 22 inch sheet, the size every mark is drawn for: 1 point of the
  // overlay unit m. Every size below is a multiple of m.
  static constexpr double kReferenceSide = 2448;
  static constexpr double kItemPad = 8, kItemMinWidth = 16, kItemMinHeight = 14;
  static constexpr double kConflictPadAlong = 10, kConflictPadAcross = 3;
  static constexpr double kConflictMinWidth = 22, kConflictMinHeight = 12;
  static constexpr double kBadgeRadius = 8.5;
  // Between a badge and the box it numbers, so the box's border stays seen.
  static constexpr double kBadgeGap = 1;
  static constexpr double kTagGapAlong = 22, kTagGapAcross = 14;
  static constexpr double kBand = 76;
};

// The larger viewed side divided by the reference side.
double overlayUnit(const PageBox& box, int rotation);

// A location's box: normalised, centred where the location is.
struct MarkBox {
  double cx = 0, cy = 0, w = 0, h = 0;
  PageBox box() const { return {cx - w / 2, cy - h / 2, w, h}; }
};

// The marked text's own box, normalised.
PageBox locationBox(const Location& loc);
MarkBox itemMarkBox(const Location& loc, double m);
// Padded more along the sheet's text (the viewed horizontal) than across it.
MarkBox conflictMarkBox(const Location& loc, int rotation, double m);

// Where an item's badge is centred: beside its box, never over the text the
// box marks. The sides are tried as viewed: left, right, above, below; the
// first whose badge stays on the sheet and clear of every box in `keepClear`
// (the page's other marked texts and the badges placed so far) wins, else
// the first that stays on the sheet, else the left side moved onto the sheet.
PagePoint badgeCentre(const MarkBox& box, int rotation, const PageBox& sheet, double m,
                      const std::vector<PageBox>& keepClear);
// The square a badge centred there covers.
PageBox badgeBox(const PagePoint& centre, double m);
// Where a conflict's id tag is centred: to the right of its box as viewed.
PagePoint tagCentre(int rotation, double cx, double cy, double w, double h, double m);

// The box grown by `band` on the side that is its viewed bottom.
PageBox growBelowView(const PageBox& box, int rotation, double band);
// The smallest box holding both.
PageBox unionBox(const PageBox& a, const PageBox& b);

}  // namespace engine
