/*
 * Checks the overlay layout arithmetic against the reader's own viewed-coordinate conversions for
 * each rotation in kRotations. The helpers toViewed and pageBoxOf turn page points into viewed
 * positions and viewed boxes into page boxes, so every expectation is stated as a reader sees the
 * sheet. The tests cover four things: the footer band keeping the viewed top-left corner and
 * width, the badge's choice of side among neighbouring texts, the conflict tag's viewed-right
 * placement, and the padded box sizes with their minimums and the unit.
 */
#include "engine/markup/overlay_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/markup/test_result.h"

namespace engine {
namespace {

// -90 is listed so that a negative rotation is checked alongside the quarter turns.
const int kRotations[] = {0, 90, 180, 270, -90};

// The viewed position of a page point, as the reader measures locations.
ViewSize toViewed(const PageBox& b, int rotation, double x, double y) {
  // The result reuses ViewSize as a point: vw is the viewed x and vh the viewed y.
  PageText page;
  page.width = b.width, page.height = b.height, page.ox = b.x, page.oy = b.y, page.rotate = rotation;
  ViewPoint v = toView(page, x, y);
  return {v.vx, v.vy};
}

TEST(OverlayLayout, TheBandKeepsTheViewedTopLeftWidthAndEveryPoint) {
  // The origin is offset and y is negative, so a grown box that silently assumes a zero origin
  // would fail.
  PageBox sheet{36, -20, 1584, 2448};  // offset, portrait, as a clipped crop box may be
  for (int r : kRotations) {
    PageBox grown = growBelowView(sheet, r, 76);
    ViewSize before = viewedSize(sheet, r), after = viewedSize(grown, r);
    EXPECT_EQ(after.vw, before.vw) << r;
    EXPECT_EQ(after.vh, before.vh + 76) << r;
    // The viewed top-left, an inner point and the old bottom-right corner must all map to the same
    // page point on both boxes.
    for (auto [vx, vy] : {std::pair{0.0, 0.0}, {100.0, 250.0}, {before.vw, before.vh}}) {
      PagePoint a = viewToPage(sheet, r, vx, vy), b = viewToPage(grown, r, vx, vy);
      EXPECT_DOUBLE_EQ(a.x, b.x) << r << " " << vx << "," << vy;
      EXPECT_DOUBLE_EQ(a.y, b.y) << r << " " << vx << "," << vy;
    }
    // The band lies below the old viewed bottom edge.
    PagePoint inBand = viewToPage(grown, r, 10, before.vh + 38);
    EXPECT_GT(toViewed(sheet, r, inBand.x, inBand.y).vh, before.vh) << r;
  }
  // Rotation 90: the band is at the page's right edge.
  EXPECT_EQ(growBelowView(sheet, 90, 76), (PageBox{36, -20, 1660, 2448}));
  EXPECT_EQ(unionBox({0, 0, 612, 792}, {10, -76, 600, 868}), (PageBox{0, -76, 612, 868}));
}

// A box given as viewed (left, top, width, height), in page points.
PageBox pageBoxOf(const PageBox& sheet, int rotation, double vx, double vy, double vw, double vh) {
  // The two opposite viewed corners are normalised because rotation can flip which page corner is
  // smaller.
  PagePoint a = viewToPage(sheet, rotation, vx, vy), b = viewToPage(sheet, rotation, vx + vw, vy + vh);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The inequalities are strict, so boxes that only touch do not overlap, the same as clear in
// badgeCentre.
bool overlaps(const PageBox& a, const PageBox& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(OverlayLayout, BadgeBesideTheMarkedTextNeverOverIt) {
  const PageBox sheet{0, 0, 1584, 2448};
  enum Side { kLeft, kRight, kAbove, kBelow };
  // Worked at m 1 with a 68 by 18 box centred at viewed (730, 505). A left badge spans x 678..695
  // and hits a text ending at 695. A right badge spans 765..782 and hits a text starting at 765.
  // An above badge spans y 478..495 and is clear unless a text covers 470..495. In the corner case
  // the above badge would start at y -20, which is off the sheet, so the badge goes below.
  struct Case {
    const char* name;
    double vx, vy;                              // the text's viewed top-left; it is 60 by 10 viewed
    std::vector<std::array<double, 4>> others;  // other marked texts, viewed
    Side side;
  } cases[] = {
      {"room all round", 700, 500, {}, kLeft},
      {"at the viewed left edge", 2, 500, {}, kRight},
      {"a text just to its left", 700, 500, {{600, 498, 95, 14}}, kRight},
      {"texts on both sides", 700, 500, {{600, 498, 95, 14}, {765, 498, 95, 14}}, kAbove},
      {"in the viewed top-left corner, a text to its right", 2, 2, {{65, 0, 60, 12}}, kBelow},
      {"boxed in on every side",
       700,
       500,
       {{600, 498, 95, 14}, {765, 498, 95, 14}, {700, 470, 60, 25}, {700, 515, 60, 25}},
       kLeft},
  };
  // When every side is blocked, the second pass in badgeCentre takes the first side still on the
  // sheet, which is left.
  for (int r : kRotations) {
    ViewSize view = viewedSize(sheet, r);
    for (const auto& c : cases) {
      PageBox text = pageBoxOf(sheet, r, c.vx, c.vy, 60, 10);
      Location loc = testing::locationOn(0, "C-1", text.x, text.y, text.x + text.width, text.y + text.height, 0, 0);
      std::vector<PageBox> keepClear{text};
      for (const auto& o : c.others) keepClear.push_back(pageBoxOf(sheet, r, o[0], o[1], o[2], o[3]));
      // With m 1 the 60 by 10 text is padded by 8 on each axis, giving 68 by 18 viewed at every
      // rotation.
      MarkBox box = itemMarkBox(loc, 1);
      PagePoint badge = badgeCentre(box, r, sheet, 1, keepClear);
      ViewSize at = toViewed(sheet, r, badge.x, badge.y), centre = toViewed(sheet, r, box.cx, box.cy);
      const double radius = OverlayLayout::kBadgeRadius;
      EXPECT_FALSE(overlaps(badgeBox(badge, 1), text)) << c.name << " at " << r;
      EXPECT_GE(at.vw - radius, 0) << c.name << " at " << r;
      EXPECT_GE(at.vh - radius, 0) << c.name << " at " << r;
      EXPECT_LE(at.vw + radius, view.vw) << c.name << " at " << r;
      switch (c.side) {
        case kLeft: EXPECT_LT(at.vw, c.vx) << c.name << " at " << r; break;
        case kRight: EXPECT_GT(at.vw, c.vx + 60) << c.name << " at " << r; break;
        case kAbove: EXPECT_LT(at.vh, c.vy) << c.name << " at " << r; break;
        case kBelow: EXPECT_GT(at.vh, c.vy + 10) << c.name << " at " << r; break;
      }
      // A left or right badge moves only along the viewed horizontal, so it stays level with the
      // box centre.
      if (c.side == kLeft || c.side == kRight) { EXPECT_NEAR(at.vh, centre.vh, 1e-9) << c.name << " at " << r; }
    }
  }
}

// Example at rotation 0 and m 2: the tag is at x 500 + 20 + 22·2 = 564, level with y 700.
TEST(OverlayLayout, ConflictTagToTheViewedRight) {
  PageBox sheet{0, 0, 1584, 2448};
  MarkBox box{500, 700, 40, 20};
  for (int r : kRotations) {
    ViewSize centre = toViewed(sheet, r, box.cx, box.cy);
    ViewSize size = viewedSize(box.box(), r);
    PagePoint tag = tagCentre(r, box.cx, box.cy, box.w, box.h, 2);
    ViewSize t = toViewed(sheet, r, tag.x, tag.y);
    EXPECT_DOUBLE_EQ(t.vh, centre.vh) << r;
    EXPECT_GT(t.vw, centre.vw + size.vw / 2) << r;
  }
}

TEST(OverlayLayout, BoxesPaddedWithMinimumsAndTheUnit) {
  // 2448 is the reference side, so the unit is 1. The rotated letter page has 792 as its larger
  // side.
  EXPECT_EQ(overlayUnit({0, 0, 2448, 1584}, 0), 1);
  EXPECT_EQ(overlayUnit({0, 0, 612, 792}, 90), 792.0 / 2448);
  Location zero = testing::locationOn(0, "C-1", 100, 100, 100, 100, 1, 1);
  // x0 140 lies past x1 100, which checks that the corners are normalised.
  Location wide = testing::locationOn(0, "C-1", 140, 100, 100, 110, 1, 1);  // written right to left
  struct Case {
    MarkBox got;
    double w, h;
  } cases[] = {
      {itemMarkBox(zero, 2), 32, 28},         {itemMarkBox(wide, 1), 48, 18},
      {conflictMarkBox(zero, 0, 1), 22, 12},  {conflictMarkBox(wide, 0, 1), 50, 13},
      {conflictMarkBox(wide, 90, 1), 43, 20}, {conflictMarkBox(wide, 270, 1), 43, 20},
  };
  // Expected sizes at m 2 on a zero-size location: pad 16 loses to the minimums 32 and 28. A
  // conflict box on a zero-size location gets the minimums 22 by 12. The wide location gives 40+10
  // by 10+3 at 0, and at 90 or 270 the pads swap to give 40+3 by 10+10.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.got.w, c.w);
    EXPECT_DOUBLE_EQ(c.got.h, c.h);
  }
  // The centre is the midpoint of the normalised corners: (100+140)/2 and (100+110)/2.
  EXPECT_EQ(itemMarkBox(wide, 1).cx, 120);
  EXPECT_EQ(itemMarkBox(wide, 1).cy, 105);
}

}  // namespace
}  // namespace engine
