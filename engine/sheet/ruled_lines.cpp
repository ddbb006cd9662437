/*
 * Finds a page's level and plumb strokes and the grid cell around a point. Each segment of each
 * drawn span, plus a closing side where the span is closed, is kept as an across or a down piece
 * if long and straight enough; pieces on one level are merged into lines, and each direction keeps
 * its longest lines ordered by level. cellAround collects, for each of four sides, the nearest
 * lines outward from the point that reach past it, and accepts the first set of four that each
 * cover most of the box they bound.
 */
#include "engine/sheet/ruled_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/paths/vector_paths.h"

namespace engine {

namespace {

// Sorts by level and merges the pieces of each line.
std::vector<RuledLine> merged(std::vector<RuledLine> pieces, const RuledLineRules& r) {
  // Sorting by level makes the pieces of one line consecutive, so each group is one run of the
  // vector.
  std::sort(pieces.begin(), pieces.end(), [](const RuledLine& a, const RuledLine& b) { return a.at < b.at; });
  std::vector<RuledLine> out;
  for (size_t i = 0; i < pieces.size();) {
    size_t j = i + 1;
    while (j < pieces.size() && pieces[j].at - pieces[i].at <= r.sameLine) ++j;
    std::sort(pieces.begin() + i, pieces.begin() + j,
              [](const RuledLine& a, const RuledLine& b) { return a.from < b.from; });
    // The merged line keeps the level of the first piece of its run.
    RuledLine cur = pieces[i];
    for (size_t k = i + 1; k < j; ++k) {
      // A piece joins when it starts no more than joinGap past the current end: a run 0 to 100
      // takes a piece starting at 101 (within 101.5) and extends to that piece's end if it reaches
      // further.
      if (pieces[k].from <= cur.to + r.joinGap) {
        cur.to = std::max(cur.to, pieces[k].to);
      } else {
        out.push_back(cur);
        cur = pieces[k];
      }
    }
    out.push_back(cur);
    i = j;
  }
  return out;
}

// The lines that cross `along` (within slack), ordered outward from `from`:
// upward (or rightward) when `up`, else the other way.
std::vector<const RuledLine*> wallsFrom(const std::vector<RuledLine>& lines, double from, double along, bool up,
                                        int most) {
  std::vector<const RuledLine*> out;
  const double slack = 0.5;
  // The lower bound is the first line at or above the point's level; the upward walk starts there
  // and the downward walk steps back from it.
  auto at = std::lower_bound(lines.begin(), lines.end(), from, [](const RuledLine& l, double v) { return l.at < v; });
  if (up) {
    for (auto it = at; it != lines.end() && static_cast<int>(out.size()) < most; ++it)
      if (it->at > from && it->from - slack <= along && along <= it->to + slack) out.push_back(&*it);
  } else {
    for (auto it = at; it != lines.begin() && static_cast<int>(out.size()) < most;) {
      --it;
      if (it->at < from && it->from - slack <= along && along <= it->to + slack) out.push_back(&*it);
    }
  }
  return out;
}

// The share of [a, b] that the line runs along.
double covers(const RuledLine& l, double a, double b) {
  if (!(b > a)) return 0;
  // A line from 0 to 80 over the side 20 to 120 overlaps 60 of 100 points, a share of 0.6; a side
  // of zero or negative length gives 0.
  return std::max(0.0, std::min(l.to, b) - std::max(l.from, a)) / (b - a);
}

}  // namespace

void keepLongest(std::vector<RuledLine>& lines, size_t most) {
  if (lines.size() <= most) return;
  // nth_element puts the `most` longest lines first, in no order, so the survivors are sorted
  // again by level and then by start.
  std::nth_element(lines.begin(), lines.begin() + static_cast<long>(most), lines.end(),
                   [](const RuledLine& a, const RuledLine& b) { return a.to - a.from > b.to - b.from; });
  lines.resize(most);
  std::sort(lines.begin(), lines.end(),
            [](const RuledLine& a, const RuledLine& b) { return a.at < b.at || (a.at == b.at && a.from < b.from); });
}

RuledLines ruledLinesOf(const DrawnPaths& paths, const RuledLineRules& r) {
  std::vector<RuledLine> across, down;
  auto piece = [&](double x0, double y0, double x1, double y1) {
    double dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
    if (std::hypot(dx, dy) < r.shortest) return;
    // With straight 0.01, a segment running 200 across may stray up to 2 points and still count as
    // level; one that is neither level nor plumb is dropped.
    if (dy <= r.straight * dx) {
      across.push_back({(y0 + y1) / 2, std::min(x0, x1), std::max(x0, x1)});
    } else if (dx <= r.straight * dy) {
      down.push_back({(x0 + x1) / 2, std::min(y0, y1), std::max(y0, y1)});
    }
  };
  for (const auto& span : paths.spans) {
    // span.first is an offset into the flat array of x, y coordinates, and span.points counts
    // points, hence the 2 * i indexing.
    const double* p = paths.pts.data() + span.first;
    const size_t n = span.points;
    for (size_t i = 0; i + 1 < n; ++i) piece(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]);
    // A rectangle's fourth side is its closing: a filled box, or one drawn
    // as a rectangle and stroked, holds only its first three.
    if (n >= 3 && (span.closedByPainting || n == 4)) piece(p[2 * (n - 1)], p[2 * (n - 1) + 1], p[0], p[1]);
  }
  RuledLines out;
  out.across = merged(std::move(across), r);
  out.down = merged(std::move(down), r);
  // Pruning comes after merging, so a line drawn cell by cell is judged by its merged length.
  keepLongest(out.across, r.most);
  keepLongest(out.down, r.most);
  return out;
}

std::optional<Box> cellAround(const RuledLines& lines, double x, double y, const RuledLineRules& r) {
  auto left = wallsFrom(lines.down, x, y, false, r.tries), right = wallsFrom(lines.down, x, y, true, r.tries);
  auto bottom = wallsFrom(lines.across, y, x, false, r.tries), top = wallsFrom(lines.across, y, x, true, r.tries);
  size_t li = 0, ri = 0, bi = 0, ti = 0;
  // Each round tests the four nearest candidates against the box they form; each side that falls
  // short moves to its next line outward, so the search ends once any side runs out of its `tries`
  // candidates.
  while (li < left.size() && ri < right.size() && bi < bottom.size() && ti < top.size()) {
    double L = left[li]->at, R = right[ri]->at, B = bottom[bi]->at, T = top[ti]->at;
    bool l = covers(*left[li], B, T) >= r.wallShare, rr = covers(*right[ri], B, T) >= r.wallShare;
    bool b = covers(*bottom[bi], L, R) >= r.wallShare, t = covers(*top[ti], L, R) >= r.wallShare;
    // With walls at left 0, right 100, bottom 0 and top 100, each spanning 0 to 100, every share
    // is 1.0 and the cell is {0, 0, 100, 100}.
    if (l && rr && b && t) return Box{L, B, R, T};
    li += !l;
    ri += !rr;
    bi += !b;
    ti += !t;
  }
  return std::nullopt;
}

}  // namespace engine
