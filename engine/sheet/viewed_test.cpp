#include "engine/sheet/viewed.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/document/rotation.h"

namespace engine {
namespace {

TEST(ViewGeometry, TopLeftCornerAndSizes) {
  PageBox letter{0, 0, 612, 792};
  struct Case {
    int rotation;
    PagePoint origin, at10x20;
    double vw;
  } cases[] = {
      {0, {0, 792}, {10, 772}, 612},      {90, {0, 0}, {20, 10}, 792},        {180, {612, 0}, {602, 20}, 612},
      {270, {612, 792}, {592, 782}, 792}, {-90, {612, 792}, {592, 782}, 792},  // -90 is 270
      {45, {0, 792}, {10, 772}, 612},                                          // not a quarter turn: as 0
  };
  for (const auto& c : cases) {
    PagePoint o = viewToPage(letter, c.rotation, 0, 0), p = viewToPage(letter, c.rotation, 10, 20);
    EXPECT_EQ(o.x, c.origin.x) << c.rotation;
    EXPECT_EQ(o.y, c.origin.y) << c.rotation;
    EXPECT_EQ(p.x, c.at10x20.x) << c.rotation;
    EXPECT_EQ(p.y, c.at10x20.y) << c.rotation;
    EXPECT_EQ(viewedSize(letter, c.rotation).vw, c.vw) << c.rotation;
  }
  // An offset box: the corner moves with it.
  PagePoint o = viewToPage({100, 50, 612, 792}, 90, 0, 0);
  EXPECT_EQ(o.x, 100);
  EXPECT_EQ(o.y, 50);
  EXPECT_EQ(pdf::normaliseRotation(450), 90);
  EXPECT_EQ(pdf::normaliseRotation(-180), 180);
}

PageText turnedPage(int rotate) {
  PageText p;
  p.width = 600;
  p.height = 1000;
  p.ox = 10;
  p.oy = 20;
  p.rotate = rotate;
  return p;
}

// The three frames of one line agree on every turn: the upright box is the
// viewed one with y up and the page's origin, the viewed lines' box the same
// without the origin, and the upright box goes back to the line's own.
TEST(ViewGeometry, FramesOfALineAgreeOnEveryTurn) {
  TextLine l;
  l.text = "A";
  l.x = 112, l.y = 222, l.x0 = 110, l.y0 = 220, l.x1 = 150, l.y1 = 232;
  for (int rotate : {0, 90, 180, 270, -90}) {
    SCOPED_TRACE(rotate);
    PageText page = turnedPage(rotate);
    page.lines = {l};
    ViewPoint a = toView(page, l.x0, l.y0), b = toView(page, l.x1, l.y1), o = toView(page, l.x, l.y);
    UprightLine u = uprightOf(page, l);
    EXPECT_DOUBLE_EQ(u.x0, std::min(a.vx, b.vx) + page.ox);
    EXPECT_DOUBLE_EQ(u.y1, a.vh - std::min(a.vy, b.vy) + page.oy);
    EXPECT_DOUBLE_EQ(u.x, o.vx + page.ox);
    EXPECT_DOUBLE_EQ(u.y, o.vh - o.vy + page.oy);
    Box back = pageBoxOf(page, {u.x0, u.y0, u.x1, u.y1});
    EXPECT_DOUBLE_EQ(back.x0, l.x0);
    EXPECT_DOUBLE_EQ(back.y0, l.y0);
    EXPECT_DOUBLE_EQ(back.x1, l.x1);
    EXPECT_DOUBLE_EQ(back.y1, l.y1);
    if (rotate == 0) continue;  // viewed lines of an unrotated page are the page's own
    TextLine v = viewedLines(page).front();
    EXPECT_DOUBLE_EQ(v.x0, u.x0 - page.ox);
    EXPECT_DOUBLE_EQ(v.y0, u.y0 - page.oy);
    EXPECT_DOUBLE_EQ(v.x1, u.x1 - page.ox);
    EXPECT_DOUBLE_EQ(v.y1, u.y1 - page.oy);
  }
}

TEST(ViewGeometry, AnglesTurnWithTheSheet) {
  struct Case {
    int rotate;
    double angle, viewed, tenth;
  } cases[] = {
      {0, 30, 30, 30},        {90, 90, 0, 0},  // upright on a sheet turned a quarter
      {270, -90, 0, 0},       {90, 0, -90, -90},
      {180, 0, 180, 180},     {0, -180, 180, 180},   // the half turn is 180, never -180
      {270, 180, -90, -90},   {90, 90.04, 0.04, 0},  // viewed lines keep a tenth of a degree
      {90, 90.06, 0.06, 0.1},
  };
  for (const auto& c : cases) {
    PageText page = turnedPage(c.rotate);
    EXPECT_NEAR(viewedAngle(page, c.angle), c.viewed, 1e-9) << c.rotate << " " << c.angle;
    if (c.rotate == 0) continue;
    TextLine l;
    l.angle = c.angle;
    page.lines = {l};
    EXPECT_DOUBLE_EQ(viewedLines(page).front().angle, c.tenth) << c.rotate << " " << c.angle;
  }
}

TEST(ViewGeometry, WholeDegreesAndDirections) {
  struct Case {
    double angle;
    int degrees, direction;
  } cases[] = {
      {0.5, 1, 1},     {-0.5, 0, 0},      {-0.6, -1, 359}, {-90.2, -90, 270},
      {359.7, 360, 0}, {-180, -180, 180}, {180, 180, 180},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholeDegrees(c.angle), c.degrees) << c.angle;
    EXPECT_EQ(wholeDirection(c.angle), c.direction) << c.angle;
  }
}

}  // namespace
}  // namespace engine
