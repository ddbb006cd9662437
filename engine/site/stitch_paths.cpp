#include "engine/site/stitch_paths.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// The nearest whole number, halves upwards, held within the range of a cell
// index (coordinates that far out are not on any sheet).
int64_t snap(double v) {
  constexpr double kFar = 4e18;
  const double r = std::floor(v + 0.5);
  if (!(r > -kFar)) return -int64_t(kFar);
  if (!(r < kFar)) return int64_t(kFar);
  return int64_t(r);
}

// A cell of the end-point grid, and of widths in steps of the width
// tolerance: ends that may meet lie in one point cell and in neighbouring
// width cells.
struct Cell {
  int64_t x, y, w;
  bool operator==(const Cell&) const = default;
};

struct CellHash {
  size_t operator()(const Cell& c) const noexcept {
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(c.w) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 31));
  }
};

constexpr size_t kNone = std::numeric_limits<size_t>::max();

struct End {
  size_t path;
  bool head;     // the path's first point, else its last
  double width;
  size_t next;   // the next end in the same cell
};

// The ends of the open paths by cell. Ends of paths used by a chain are
// unlinked as a search meets them, so a crowded cell is walked past once.
class EndTable {
 public:
  EndTable(const StitchRules& rules, size_t ends) : rules_(rules) {
    ends_.reserve(ends);
    first_.reserve(ends);
  }

  void add(size_t path, bool head, double x, double y, double width) {
    size_t& first = first_.try_emplace(cell(x, y, snap(width / rules_.sameWidth)), kNone).first->second;
    ends_.push_back(End{path, head, width, first});
    first = ends_.size() - 1;
  }

  // The end of the one unused path of about this width in the cell of
  // (x, y); none when there is none or more than one.
  std::optional<End> only(double x, double y, double width, const std::vector<bool>& used) {
    std::optional<End> found;
    const int64_t w = snap(width / rules_.sameWidth);
    for (int64_t dw = -1; dw <= 1; ++dw) {
      auto it = first_.find(cell(x, y, w + dw));
      if (it == first_.end()) continue;
      for (size_t* link = &it->second; *link != kNone;) {
        const End& e = ends_[*link];
        if (used[e.path]) {
          *link = e.next;
          continue;
        }
        if (std::abs(e.width - width) < rules_.sameWidth) {
          if (found) return std::nullopt;
          found = e;
        }
        link = &ends_[*link].next;
      }
    }
    return found;
  }

 private:
  Cell cell(double x, double y, int64_t w) const { return {snap(x / rules_.tolerance), snap(y / rules_.tolerance), w}; }

  StitchRules rules_;
  std::unordered_map<Cell, size_t, CellHash> first_;
  std::vector<End> ends_;
};

// Appends the points of `from` after the one it shares with the end it is
// joined at: in their order from its head, reversed from its tail.
void appendFrom(std::vector<double>& to, const std::vector<double>& from, bool head) {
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

}  // namespace

std::vector<VectorPath> stitchPaths(std::vector<VectorPath> paths, const StitchRules& rules) {
  std::vector<VectorPath> out;
  std::vector<size_t> open;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].closed)
      out.push_back(std::move(paths[i]));
    else
      open.push_back(i);
  }
  EndTable table(rules, 2 * open.size());
  for (size_t i : open) {
    const std::vector<double>& p = paths[i].pts;
    if (p.size() < 2) continue;
    table.add(i, true, p[0], p[1], paths[i].width);
    table.add(i, false, p[p.size() - 2], p[p.size() - 1], paths[i].width);
  }

  std::vector<bool> used(paths.size(), false);
  for (size_t i : open) {
    if (used[i]) continue;
    used[i] = true;
    VectorPath chain = std::move(paths[i]);
    std::vector<double>& pts = chain.pts;
    if (pts.size() >= 2) {
      while (auto e = table.only(pts[pts.size() - 2], pts[pts.size() - 1], chain.width, used)) {
        used[e->path] = true;
        appendFrom(pts, paths[e->path].pts, e->head);
      }
      // The head grows outwards from the chain's first point; turned round
      // and put in front, it runs on into the chain.
      std::vector<double> front;
      for (;;) {
        const double* at = front.empty() ? pts.data() : front.data() + front.size() - 2;
        auto e = table.only(at[0], at[1], chain.width, used);
        if (!e) break;
        used[e->path] = true;
        appendFrom(front, paths[e->path].pts, e->head);
      }
      if (!front.empty()) {
        std::vector<double> joined;
        joined.reserve(front.size() + pts.size());
        for (size_t k = front.size(); k >= 2; k -= 2) {
          joined.push_back(front[k - 2]);
          joined.push_back(front[k - 1]);
        }
        joined.insert(joined.end(), pts.begin(), pts.end());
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
