// The ruled lines of a page: the straight horizontal and vertical strokes it
// draws (the walls of its title block's cells, the grid of a table), with the
// pieces of one line merged, and the cell of that grid around a point.
//
// Built once per page from the paths of the read pass; read-only afterwards.
// Positions are page points of the unrotated page, as the paths are.
#pragma once

#include <optional>
#include <vector>

#include "engine/model/records.h"

namespace engine {

struct DrawnPaths;  // engine/paths/vector_paths.h

// What makes a stroke a ruled line and a box of them a cell.
struct RuledLineRules {
  // A piece runs level or plumb when it strays less than this share of its
  // length (a CAD export's rounding), and is at least this long: hatching
  // and lettering drawn as strokes are shorter.
  double straight = 0.01;
  double shortest = 3;
  // Pieces of one line: on one level within `sameLine` points, touching or
  // apart by at most `joinGap` (a line drawn cell by cell).
  double sameLine = 0.75;
  double joinGap = 1.5;
  // A page keeps at most this many lines, the longest (a dense drawing's
  // strokes are not its title block's).
  size_t most = 60000;
  // A wall closes a cell when it runs along this share of the cell's side;
  // a shorter stroke (an underline, a tick) is passed over.
  double wallShare = 0.8;
  // Walls sought outward from the point before giving up, per side.
  int tries = 6;
};

// Keeps the `most` longest of the lines, still in order of level.
void keepLongest(std::vector<RuledLine>& lines, size_t most);

// The ruled lines of a page's paths.
RuledLines ruledLinesOf(const DrawnPaths& paths, const RuledLineRules& rules = {});

// The cell around the point (x, y): the nearest walls on all four sides that
// close it, each running along most of its side. None where a side has no
// wall within the page.
std::optional<Box> cellAround(const RuledLines& lines, double x, double y, const RuledLineRules& rules = {});

}  // namespace engine
