// The geometry of a sheet as it is viewed. A page is shown turned clockwise
// by its rotation (pdf/document/rotation.h: 0, 90, 180 or 270), and a reader
// of drawings measures on the sheet so shown: what stands left of, above or
// level with what. Three frames, all in points:
// - viewed: from the viewed top-left corner, x right, y down (ViewPoint;
//   a Location's inches, the overlay's marks);
// - upright: the viewed sheet with y up and the page's own origin, so that
//   on an unrotated page these are the page's points unchanged (UprightLine;
//   the counting's lines and tables);
// - viewed lines: the viewed sheet with y up from its lower-left corner
//   (viewedLines; an unrotated page's lines come back as they are).
// Angles are degrees counter-clockwise as viewed.
//
// Pure functions; nothing here throws.
#pragma once

#include <numbers>
#include <vector>

#include "engine/model/records.h"

namespace engine {

// A box in unrotated page points, lower-left corner and size.
struct PageBox {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PageBox&, const PageBox&) = default;
};

struct ViewSize {
  double vw = 0, vh = 0;
};

struct PagePoint {
  double x = 0, y = 0;
};

// The page's rotation as shown: 0, 90, 180 or 270.
int rotationOf(const PageText& page);

// The viewed position of page point (x, y).
ViewPoint toView(const PageText& page, double x, double y);

// The box's size as viewed: width and height swap at 90 and 270 (any
// rotation is normalised as pdf::normaliseRotation does).
ViewSize viewedSize(const PageBox& box, int rotation);

// The page point of viewed (vx, vy), measured from the box's viewed
// top-left corner, vx to the right and vy downward.
PagePoint viewToPage(const PageBox& box, int rotation, double vx, double vy);

// Degrees in radians.
inline double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The direction of a page angle as the sheet is viewed, in (-180, 180]: the
// sheet is turned clockwise by its rotation, and every direction with it.
double viewedAngle(const PageText& page, double angle);

// The angle rounded to a whole degree, an exact half upwards.
int wholeDegrees(double angle);
// The same as a direction in [0, 360): -90 and 270 are one.
int wholeDirection(double angle);

// A line in upright coordinates (see above).
struct UprightLine {
  double x = 0, y = 0;  // baseline origin
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // As viewed (viewedAngle); on an unrotated sheet the line's own angle.
  double angle = 0;
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
};

UprightLine uprightOf(const PageText& page, const TextLine& line);
std::vector<UprightLine> uprightLines(const PageText& page);
// Ruled lines in upright coordinates: on a sheet turned a quarter, the
// page's level lines run plumb as displayed, and the other way round.
RuledLines uprightRuled(const PageText& page, const RuledLines& lines);
// A box in upright coordinates back in the page's points.
Box pageBoxOf(const PageText& page, const Box& upright);

// The lines in the page's order as viewed lines (see above): their origin
// and box on the viewed sheet with y up from its lower-left corner, and
// their angle as viewed to a tenth of a degree, so that text reading upright
// on a sheet turned 90 or 270 degrees has angle 0. On an unrotated page the
// lines come back as they are.
std::vector<TextLine> viewedLines(const PageText& page);

}  // namespace engine
