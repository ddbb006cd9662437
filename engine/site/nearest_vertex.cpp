/*
 * Indexes each vertex once under the key of its radius-sized cell and sorts by cell, then line, so
 * that a query finds a cell's vertices by binary search. `nearest` then scans the 3 × 3 cells
 * around the point. A cell is as wide as the radius, so every vertex nearer than the radius lies
 * in one of them.
 */
#include "engine/site/nearest_vertex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// A cell index held within 32 bits: points that far out lie on no sheet.
int32_t cellIndex(double v) {
  // Values past ±kFar, and NaN (which fails the first comparison), go to the end cells. The cast
  // therefore never overflows.
  constexpr double kFar = double(std::numeric_limits<int32_t>::max() - 2);
  const double f = std::floor(v);
  if (!(f > -kFar)) return -int32_t(kFar);
  if (!(f < kFar)) return int32_t(kFar);
  return int32_t(f);
}

// x fills the high 32 bits and y the low, as unsigned bit patterns. Equal keys mean the same cell,
// which is all the sorted lookup needs.
uint64_t key(int32_t cx, int32_t cy) { return uint64_t(uint32_t(cx)) << 32 | uint32_t(cy); }

}  // namespace

NearestVertex::NearestVertex(const std::vector<const std::vector<double>*>& lines, double radius)
    : lines_(lines), radius_(radius > 0 ? radius : 0) {
  // A zero, negative or NaN radius leaves the index empty, so every query returns none.
  if (!(radius_ > 0)) return;
  size_t n = 0;
  for (const auto* l : lines_) n += l->size() / 2;
  vertices_.reserve(n);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::vector<double>& p = *lines_[i];
    for (size_t k = 0; k + 1 < p.size(); k += 2)
      vertices_.push_back({cellOf(p[k], p[k + 1]), uint32_t(i), uint32_t(k)});
  }
  std::sort(vertices_.begin(), vertices_.end(),
            [](const Vertex& a, const Vertex& b) { return a.cell != b.cell ? a.cell < b.cell : a.line < b.line; });
}

uint64_t NearestVertex::cellOf(double x, double y) const { return key(cellIndex(x / radius_), cellIndex(y / radius_)); }

std::optional<size_t> NearestVertex::nearest(double x, double y) const {
  if (vertices_.empty()) return std::nullopt;
  const int32_t cx = cellIndex(x / radius_), cy = cellIndex(y / radius_);
  std::optional<size_t> best;
  double bestD = radius_;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const int64_t nx = int64_t(cx) + dx, ny = int64_t(cy) + dy;
      if (nx < std::numeric_limits<int32_t>::min() || nx > std::numeric_limits<int32_t>::max() ||
          ny < std::numeric_limits<int32_t>::min() || ny > std::numeric_limits<int32_t>::max())
        continue;
      const uint64_t k = key(int32_t(nx), int32_t(ny));
      auto it = std::lower_bound(vertices_.begin(), vertices_.end(), k,
                                 [](const Vertex& v, uint64_t c) { return v.cell < c; });
      for (; it != vertices_.end() && it->cell == k; ++it) {
        const std::vector<double>& p = *lines_[it->line];
        const double d = std::hypot(p[it->at] - x, p[it->at + 1] - y);
        // bestD starts at the radius, so a vertex exactly at the radius is never taken. On a tie,
        // the lower line index replaces the best. Two lines sharing a vertex thus give the first,
        // whichever cell is scanned first.
        if (d < bestD || (d == bestD && best && it->line < *best)) {
          bestD = d;
          best = it->line;
        }
      }
    }
  }
  return best;
}

}  // namespace engine
