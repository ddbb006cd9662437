#include "engine/site/height_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/site/site_pond.h"

namespace engine {

std::vector<GridSample> gridSamples(const std::vector<ElevationPoint>& elevations,
                                    const std::vector<ContourLine>& contours, const SiteRules& rules) {
  std::vector<GridSample> out;
  for (const ElevationPoint& e : elevations) out.push_back({e.x, e.y, e.z});
  for (const ContourLine& c : contours) {
    const size_t points = c.pts.size() / 2;
    const size_t k = std::max(rules.minSampleStride, points / rules.samplesPerLine);
    for (size_t i = 0; i < points; i += k) out.push_back({c.pts[2 * i], c.pts[2 * i + 1], c.z});
  }
  return out;
}

namespace {

// The samples by bin: bins of at least a foot over the bounds, the samples
// outside them in the nearest edge bin's neighbours' reach only as far as
// the squares extend (they are binned where they fall, clamped to a margin
// of the widest square so that the table stays the bounds' size).
class Bins {
 public:
  Bins(const SiteBounds& b, const std::vector<GridSample>& samples, const SiteRules& rules)
      : size_(std::max({(b.x1 - b.x0) / rules.binsAcross, (b.y1 - b.y0) / rules.binsAcross, rules.minBinFt})),
        margin_(rules.maxHalfWidth + 1) {
    // Bins are counted from the frame's origin, as (floor(x / b), floor(y / b)).
    lo_x_ = int64_t(std::floor(b.x0 / size_)) - margin_;
    lo_y_ = int64_t(std::floor(b.y0 / size_)) - margin_;
    nx_ = int64_t(std::floor(b.x1 / size_)) + margin_ - lo_x_ + 1;
    ny_ = int64_t(std::floor(b.y1 / size_)) + margin_ - lo_y_ + 1;
    start_.assign(size_t(nx_ * ny_) + 1, 0);
    std::vector<int64_t> at(samples.size(), -1);
    for (size_t i = 0; i < samples.size(); ++i) {
      const auto c = cell(samples[i].x, samples[i].y);
      if (!c) continue;
      at[i] = *c;
      ++start_[size_t(*c) + 1];
    }
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    order_.resize(start_.back());
    for (size_t i = 0; i < samples.size(); ++i)
      if (at[i] >= 0) order_[fill[size_t(at[i])]++] = uint32_t(i);
    // Samples in the bins above and to the left of each corner, so that a
    // node finds its first square holding a sample without walking empty
    // rings of bins.
    below_.assign(size_t((nx_ + 1) * (ny_ + 1)), 0);
    for (int64_t y = 0; y < ny_; ++y)
      for (int64_t x = 0; x < nx_; ++x) {
        const size_t c = size_t(y * nx_ + x);
        below_[corner(x + 1, y + 1)] =
            start_[c + 1] - start_[c] + below_[corner(x, y + 1)] + below_[corner(x + 1, y)] - below_[corner(x, y)];
      }
  }

  // Whether any sample lies in the square of half-width h around frame bin
  // (bx, by).
  bool anyWithin(int64_t bx, int64_t by, int64_t h) const {
    const int64_t x0 = std::clamp<int64_t>(bx - h - lo_x_, 0, nx_),
                  x1 = std::clamp<int64_t>(bx + h + 1 - lo_x_, 0, nx_);
    const int64_t y0 = std::clamp<int64_t>(by - h - lo_y_, 0, ny_),
                  y1 = std::clamp<int64_t>(by + h + 1 - lo_y_, 0, ny_);
    if (x0 >= x1 || y0 >= y1) return false;
    return below_[corner(x1, y1)] + below_[corner(x0, y0)] != below_[corner(x0, y1)] + below_[corner(x1, y0)];
  }

  double size() const { return size_; }
  int64_t binOf(double v) const { return int64_t(std::floor(v / size_)); }

  // Calls f on the samples of bin (bx, by), frame bin numbers.
  template <class F>
  void each(int64_t bx, int64_t by, F&& f) const {
    const int64_t cx = bx - lo_x_, cy = by - lo_y_;
    if (cx < 0 || cy < 0 || cx >= nx_ || cy >= ny_) return;
    const size_t c = size_t(cy * nx_ + cx);
    for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) f(order_[k]);
  }

 private:
  // A sample beyond the margin can never be reached from a node's bin.
  std::optional<int64_t> cell(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    const double fx = std::floor(x / size_) - double(lo_x_), fy = std::floor(y / size_) - double(lo_y_);
    if (fx < 0 || fy < 0 || fx >= double(nx_) || fy >= double(ny_)) return std::nullopt;
    return int64_t(fy) * nx_ + int64_t(fx);
  }

  double size_;
  int64_t margin_;
  int64_t lo_x_ = 0, lo_y_ = 0, nx_ = 0, ny_ = 0;
  size_t corner(int64_t x, int64_t y) const { return size_t(y * (nx_ + 1) + x); }

  std::vector<uint32_t> start_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> below_;  // (nx + 1) x (ny + 1) corners
};

}  // namespace

HeightGrid interpolateGrid(const SiteBounds& bounds, int nodes, const std::vector<GridSample>& samples,
                           const SiteRules& rules) {
  HeightGrid grid;
  grid.nx = grid.ny = std::max(nodes, 0);
  grid.z.assign(size_t(grid.nx) * size_t(grid.ny), 0.0f);
  double fallback = 0;
  for (const GridSample& s : samples) fallback += s.z;
  if (!samples.empty()) fallback /= double(samples.size());
  const Bins bins(bounds, samples, rules);

  for (int r = 0; r < grid.ny; ++r) {
    const double y = nodeAt(bounds.y0, bounds.y1, r, grid.ny);
    for (int c = 0; c < grid.nx; ++c) {
      const double x = nodeAt(bounds.x0, bounds.x1, c, grid.nx);
      const int64_t bx = bins.binOf(x), by = bins.binOf(y);
      double sw = 0, swz = 0;
      bool found = false;
      auto take = [&](uint32_t i) {
        const GridSample& s = samples[i];
        const double d2 = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
        const double w = 1 / (d2 + 1);
        sw += w;
        swz += w * s.z;
        found = true;
      };
      // The squares of half-width 1, 3, 5 …: the first that holds a sample
      // gives the height, and only its new ring of bins is read, the square
      // inside it being empty.
      int h = 1;
      while (h <= rules.maxHalfWidth && !bins.anyWithin(bx, by, h)) h += 2;
      if (h <= rules.maxHalfWidth) {
        const int inner = h - 2;
        for (int dy = -h; dy <= h; ++dy) {
          const bool innerRow = dy >= -inner && dy <= inner;
          for (int dx = -h; dx <= h; ++dx) {
            if (innerRow && dx >= -inner && dx <= inner) {
              dx = inner;  // skip the inner square, empty
              continue;
            }
            bins.each(bx + dx, by + dy, take);
          }
        }
      }
      grid.z[size_t(r) * size_t(grid.nx) + size_t(c)] = float(found ? swz / sw : fallback);
    }
  }
  return grid;
}

void carvePond(HeightGrid& grid, const SiteBounds& bounds, const std::vector<double>& ring, double bottom,
               double frameFeetPerInch, const SiteRules& rules) {
  if (ring.size() < 6 || grid.nx < 1 || grid.ny < 1) return;
  const double t = std::max(rules.carveFt, rules.carveShare * frameFeetPerInch);
  double x0 = ring[0], x1 = ring[0], y0 = ring[1], y1 = ring[1];
  for (size_t k = 0; k + 1 < ring.size(); k += 2) {
    x0 = std::min(x0, ring[k]), x1 = std::max(x1, ring[k]);
    y0 = std::min(y0, ring[k + 1]), y1 = std::max(y1, ring[k + 1]);
  }
  x0 -= t, x1 += t, y0 -= t, y1 += t;
  for (int r = 0; r < grid.ny; ++r) {
    const double y = nodeAt(bounds.y0, bounds.y1, r, grid.ny);
    if (y < y0 || y > y1) continue;
    for (int c = 0; c < grid.nx; ++c) {
      const double x = nodeAt(bounds.x0, bounds.x1, c, grid.nx);
      if (x < x0 || x > x1) continue;
      float& z = grid.z[size_t(r) * size_t(grid.nx) + size_t(c)];
      const double d = signedRingDistance(ring, x, y);
      if (d <= 0) {
        z = float(bottom);
      } else if (d < t) {
        const double u = d / t;
        z = float(bottom + (z - bottom) * u * u * (3 - 2 * u));
      }
    }
  }
}

}  // namespace engine
