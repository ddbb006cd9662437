#include "engine/site/stitch_paths.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace engine {

namespace {

// The nearest whole number, halves upwards, held within the range of a cell
// index: coordinates that far out (beyond 10^8 points at the tolerance) are
// on no sheet, and the cell next to the last one still exists.
int32_t snap(double v) {
  constexpr double kFar = double(std::numeric_limits<int32_t>::max() - 2);
  const double r = std::floor(v + 0.5);
  if (!(r > -kFar)) return -int32_t(kFar);
  if (!(r < kFar)) return int32_t(kFar);
  return int32_t(r);
}

// A cell of the end-point grid, and of widths in steps of the width
// tolerance: ends that may meet lie in one point cell and in neighbouring
// width cells.
struct Cell {
  int32_t x, y, w;
  bool operator==(const Cell&) const = default;
};

uint64_t hashOf(const Cell& c) {
  uint64_t h = (uint64_t(uint32_t(c.x)) << 32 | uint32_t(c.y)) * 0x9E3779B97F4A7C15ull;
  h ^= (h >> 29) + uint64_t(uint32_t(c.w)) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

struct End {
  uint32_t path;
  uint32_t next;  // the next end in the same cell
  Cell cell;
  bool head;  // the path's first point, else its last
};

// The ends of the open paths by cell, in an open-addressed table of the
// first end of each cell: a page of a million pieces costs a few tens of
// bytes per piece. Ends of paths used by a chain are unlinked as a search
// meets them, so a crowded cell is walked past once. Indices are 32 bits:
// the paths of one page, bounded by its memory, stay far below that.
class EndTable {
 public:
  EndTable(const StitchRules& rules, size_t ends) : rules_(rules) {
    size_t slots = 16;
    while (slots < 2 * ends) slots *= 2;
    slots_.assign(slots, kNone);
    ends_.reserve(ends);
  }

  void add(uint32_t path, bool head, double x, double y, double width) {
    const Cell c = cell(x, y, snap(width / rules_.sameWidth));
    uint32_t& first = slot(c);
    ends_.push_back(End{path, first, c, head});
    first = uint32_t(ends_.size() - 1);
  }

  // The end of the one unused path of about this width in the cell of
  // (x, y); none when there is none or more than one.
  std::optional<End> only(double x, double y, double width, const std::vector<VectorPath>& paths,
                          const std::vector<bool>& used) {
    std::optional<End> found;
    const int32_t w = snap(width / rules_.sameWidth);
    for (int32_t dw = -1; dw <= 1; ++dw) {
      uint32_t* const first = &slot(cell(x, y, w + dw));
      for (uint32_t* link = first; *link != kNone;) {
        const End& e = ends_[*link];
        if (used[e.path] && link != first) {
          *link = e.next;
          continue;
        }
        if (!used[e.path] && std::abs(paths[e.path].width - width) < rules_.sameWidth) {
          if (found) return std::nullopt;
          found = e;
        }
        link = &ends_[*link].next;
      }
    }
    return found;
  }

 private:
  Cell cell(double x, double y, int32_t w) const { return {snap(x / rules_.tolerance), snap(y / rules_.tolerance), w}; }

  // The slot of the cell: its first end, or the empty slot where it goes.
  // The first end of a cell is never unlinked, so the slot stays taken and
  // probing for other cells runs past it.
  uint32_t& slot(const Cell& c) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hashOf(c)) & mask;; i = (i + 1) & mask) {
      uint32_t& s = slots_[i];
      if (s == kNone || ends_[s].cell == c) return s;
    }
  }

  StitchRules rules_;
  std::vector<uint32_t> slots_;
  std::vector<End> ends_;
};

// A path joined to a chain, and whether it runs on from its head (its own
// order) or from its tail (reversed).
struct Piece {
  uint32_t path;
  bool head;
};

// The last point of a piece as it runs in the chain.
const double* pieceEnd(const std::vector<double>& pts, bool head) {
  return head ? pts.data() + pts.size() - 2 : pts.data();
}

// Appends a piece's points after the one it shares with the chain.
void appendPiece(std::vector<double>& to, const std::vector<double>& from, bool head) {
  const size_t n = from.size();
  if (head) {
    to.insert(to.end(), from.begin() + 2, from.end());
    return;
  }
  for (size_t i = n - 2; i >= 2; i -= 2) {
    to.push_back(from[i - 2]);
    to.push_back(from[i - 1]);
  }
}

// The points of a piece grown outwards from the chain's first point, in
// the chain's own direction: from its far end up to, not including, the
// point it shares with the chain.
void appendPieceInwards(std::vector<double>& to, const std::vector<double>& from, bool head) {
  const size_t n = from.size();
  if (head) {
    for (size_t i = n; i >= 4; i -= 2) {
      to.push_back(from[i - 2]);
      to.push_back(from[i - 1]);
    }
    return;
  }
  to.insert(to.end(), from.begin(), from.end() - 2);
}

}  // namespace

std::vector<VectorPath> stitchPaths(std::vector<VectorPath> paths, const StitchRules& rules) {
  std::vector<VectorPath> out;
  std::vector<size_t> open;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].closed) out.push_back(std::move(paths[i]));
    else open.push_back(i);
  }
  EndTable table(rules, 2 * open.size());
  for (size_t i : open) {
    const std::vector<double>& p = paths[i].pts;
    if (p.size() < 2) continue;
    table.add(uint32_t(i), true, p[0], p[1], paths[i].width);
    table.add(uint32_t(i), false, p[p.size() - 2], p[p.size() - 1], paths[i].width);
  }

  std::vector<bool> used(paths.size(), false);
  for (size_t i : open) {
    if (used[i]) continue;
    used[i] = true;
    VectorPath chain = std::move(paths[i]);
    std::vector<double>& pts = chain.pts;
    if (pts.size() >= 2) {
      // The pieces are found first and the chain's points written once, at
      // their full size: a line of thousands of pieces is not copied as it
      // grows.
      std::vector<Piece> tail, front;
      const double* at = pts.data() + pts.size() - 2;
      while (auto e = table.only(at[0], at[1], chain.width, paths, used)) {
        used[e->path] = true;
        tail.push_back({e->path, e->head});
        at = pieceEnd(paths[e->path].pts, e->head);
      }
      at = pts.data();
      while (auto e = table.only(at[0], at[1], chain.width, paths, used)) {
        used[e->path] = true;
        front.push_back({e->path, e->head});
        at = pieceEnd(paths[e->path].pts, e->head);
      }
      if (!tail.empty() || !front.empty()) {
        size_t size = pts.size();
        for (const auto* list : {&tail, &front})
          for (const Piece& p : *list) size += paths[p.path].pts.size() - 2;
        std::vector<double> joined;
        joined.reserve(size);
        // The head grew outwards from the chain's first point: its pieces,
        // farthest first and turned round, run on into the chain.
        for (size_t k = front.size(); k-- > 0;) appendPieceInwards(joined, paths[front[k].path].pts, front[k].head);
        joined.insert(joined.end(), pts.begin(), pts.end());
        for (const Piece& p : tail) appendPiece(joined, paths[p.path].pts, p.head);
        pts = std::move(joined);
      }
    }
    chain.closed = false;
    chain.len = polylineLength(pts);
    out.push_back(std::move(chain));
  }
  return out;
}

}  // namespace engine
