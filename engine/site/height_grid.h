// The height grid over the site's bounds, interpolated from the elevations
// and the contour lines by inverse squared distance over the nearest binned
// samples, with the pond carved down to its bottom.
#pragma once

#include <optional>
#include <vector>

#include "engine/site/site_model.h"
#include "engine/site/site_rules.h"

namespace engine {

struct GridSample {
  double x = 0, y = 0, z = 0;
};

// The elevations, then every k-th point of each contour line from its first
// (k = max(2, points / 60)).
std::vector<GridSample> gridSamples(const std::vector<ElevationPoint>& elevations,
                                    const std::vector<ContourLine>& contours, const SiteRules& rules = {});

// nodes × nodes heights over bounds. Each node takes the weighted mean of
// the samples in the first square of bins around its own that holds any,
// widening by a ring of bins at a time; with none within the widest square,
// the mean of all samples (0 without samples).
HeightGrid interpolateGrid(const SiteBounds& bounds, int nodes, const std::vector<GridSample>& samples,
                           const SiteRules& rules = {});

// Lowers the nodes inside the ring to the bottom and blends the banks over
// the carving distance; only nodes within that distance of the ring's box
// are looked at.
void carvePond(HeightGrid& grid, const SiteBounds& bounds, const std::vector<double>& ring, double bottom,
               double frameFeetPerInch, const SiteRules& rules = {});

// The x or y of node i of n over [a, b].
inline double nodeAt(double a, double b, int i, int n) { return n > 1 ? a + (b - a) * i / (n - 1) : a; }

}  // namespace engine
