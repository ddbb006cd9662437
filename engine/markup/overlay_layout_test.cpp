#include "engine/markup/overlay_layout.h"

#include <gtest/gtest.h>

#include "engine/markup/test_result.h"

namespace engine {
namespace {

const int kRotations[] = {0, 90, 180, 270, -90};

// The viewed position of a page point, as the reader measures locations.
ViewSize toViewed(const PageBox& b, int rotation, double x, double y) {
  double dx = x - b.x, dy = y - b.y;
  switch (normaliseRotation(rotation)) {
    case 90: return {dy, dx};
    case 180: return {b.width - dx, dy};
    case 270: return {b.height - dy, b.width - dx};
    default: return {dx, b.height - dy};
  }
}

TEST(OverlayLayout, TheBandKeepsTheViewedTopLeftWidthAndEveryPoint) {
  PageBox sheet{36, -20, 1584, 2448};  // offset, portrait, as a clipped crop box may be
  for (int r : kRotations) {
    PageBox grown = growBelowView(sheet, r, 76);
    ViewSize before = viewedSize(sheet, r), after = viewedSize(grown, r);
    EXPECT_EQ(after.vw, before.vw) << r;
    EXPECT_EQ(after.vh, before.vh + 76) << r;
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

TEST(OverlayLayout, BadgeOnTheViewedTopLeftCornerAndTagToTheViewedRight) {
  PageBox sheet{0, 0, 1584, 2448};
  MarkBox box{500, 700, 40, 20};
  for (int r : kRotations) {
    PagePoint corner = badgeCorner(r, box.cx, box.cy, box.w, box.h);
    ViewSize c = toViewed(sheet, r, corner.x, corner.y), centre = toViewed(sheet, r, box.cx, box.cy);
    ViewSize size = viewedSize(box.box(), r);
    EXPECT_DOUBLE_EQ(c.vw, centre.vw - size.vw / 2) << r;
    EXPECT_DOUBLE_EQ(c.vh, centre.vh - size.vh / 2) << r;
    PagePoint tag = tagCentre(r, box.cx, box.cy, box.w, box.h, 2);
    ViewSize t = toViewed(sheet, r, tag.x, tag.y);
    EXPECT_DOUBLE_EQ(t.vh, centre.vh) << r;
    EXPECT_GT(t.vw, centre.vw + size.vw / 2) << r;
  }
}

TEST(OverlayLayout, BoxesPaddedWithMinimumsAndTheUnit) {
  EXPECT_EQ(overlayUnit({0, 0, 2448, 1584}, 0), 1);
  EXPECT_EQ(overlayUnit({0, 0, 612, 792}, 90), 792.0 / 2448);
  Location zero = testing::locationOn(0, "C-1", 100, 100, 100, 100, 1, 1);
  Location wide = testing::locationOn(0, "C-1", 140, 100, 100, 110, 1, 1);  // written right to left
  struct Case {
    MarkBox got;
    double w, h;
  } cases[] = {
      {itemMarkBox(zero, 2), 32, 28},
      {itemMarkBox(wide, 1), 48, 18},
      {conflictMarkBox(zero, 0, 1), 22, 12},
      {conflictMarkBox(wide, 0, 1), 50, 13},
      {conflictMarkBox(wide, 90, 1), 43, 20},
      {conflictMarkBox(wide, 270, 1), 43, 20},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.got.w, c.w);
    EXPECT_DOUBLE_EQ(c.got.h, c.h);
  }
  EXPECT_EQ(itemMarkBox(wide, 1).cx, 120);
  EXPECT_EQ(itemMarkBox(wide, 1).cy, 105);
}

}  // namespace
}  // namespace engine
