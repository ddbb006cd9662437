// The site of Bramholt Lot F in feet (x east, y north, origin at the lot's
// south-west corner), shared by every plan sheet so that they overlay, and
// the quantities that follow from it.
#pragma once

#include <string>
#include <vector>

#include "pdf/write/content_builder.h"

namespace example {

using pdf::Point;
using Polyline = std::vector<Point>;

inline constexpr double kLotW = 380, kLotH = 330;

struct Structure {
  std::string mark;  // CB-1
  std::string type;  // schedule TYPE cell
  std::string description;
  Point at;  // feet
  double rim = 0, invert = 0;
};

struct Pipe {
  std::string from, to;  // structure marks; "EX-MH" is the existing manhole in the road
  int diameterIn = 15;
  double slopePct = 0.5;
  int lengthFt = 0;  // centre to centre, rounded
};

struct Site {
  Polyline lot, pavement, entrance, curb, building, frontWalk, publicWalk, pondTop, pondBottom, pondNwl;
  std::vector<Polyline> stalls;       // stripes, each a two-point line
  std::vector<Point> adaStalls;       // lower-left corners of the four ADA stalls
  std::vector<Structure> structures;  // all placed on the drainage plan
  Structure unbuiltInlet;             // scheduled, never drawn
  std::vector<Pipe> pipes;
  std::vector<Point> existingTrees, removedTrees, newTrees;
  Point existingMh{14, -30};
  double pavementSF = 0, sidewalkSF = 0, pondSF = 0, buildingSF = 0;
  int parkingSpaces = 0, adaSpaces = 0;
};

const Site& site();

// Existing and proposed ground elevation (feet) at a site point.
double existingGrade(double x, double y);
double proposedGrade(double x, double y);

// Contour lines of the existing or proposed ground at `level` over
// [x0,x1] × [y0,y1], traced on a `step` grid: one polyline per connected
// piece, in a fixed order (open pieces first, from the grid's lower edge).
std::vector<Polyline> contourLines(bool proposed, double level, double x0, double y0, double x1, double y1,
                                   double step);

double polygonArea(const Polyline& p);
double polylineLength(const Polyline& p);

// Maps site feet to page points for a sheet at `feetPerInch`, with the lot's
// south-west corner at (originX, originY) on the page.
struct PlanFrame {
  double originX = 280, originY = 480, feetPerInch = 20;
  double k() const { return 72.0 / feetPerInch; }
  Point operator()(Point p) const { return {originX + p.x * k(), originY + p.y * k()}; }
  Point operator()(double x, double y) const { return (*this)({x, y}); }
  Polyline operator()(const Polyline& pts) const;
};

// The frame every 1" = 20' plan sheet uses.
inline constexpr PlanFrame kPlanFrame{};

}  // namespace example
