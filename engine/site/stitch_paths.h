// Joins open polylines that continue one another into longer ones: CAD
// plots break a contour line into many short pieces that meet end to end.
//
// Closed paths are kept as they are and come first, in their order. Then the
// open paths are taken in order, each starting a chain that grows at its
// tail, then at its head, by the one unused path of about the same width
// whose end lies at the chain's end; where two or more could continue it, or
// none, that end stops. Ends meet when they fall in the same cell of a grid
// of the tolerance's size; a table of ends by cell finds them, so each join
// costs the same however many paths the page holds. A chain that comes back
// to its start stays open.
#pragma once

#include <vector>

#include "engine/paths/vector_paths.h"

namespace engine {

struct StitchRules {
  // Ends nearer than this meet: the rounding of the plotter's coordinates.
  double tolerance = 0.05;
  // Pieces of one line are drawn with one pen; widths closer than this are
  // the same pen after rounding.
  double sameWidth = 0.01;
};

// The closed paths, then the open ones joined; the paths are taken over.
std::vector<VectorPath> stitchPaths(std::vector<VectorPath> paths, const StitchRules& rules = {});

}  // namespace engine
