// Paths as the read pass hands them over, for the tests of what is drawn:
// each a polyline, closed when painted so.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/paths/vector_paths.h"

namespace engine::testing {

inline DrawnPaths drawn(const std::vector<std::vector<double>>& polylines, bool closed = false) {
  DrawnPaths d;
  for (const auto& p : polylines) {
    d.spans.push_back({static_cast<uint32_t>(d.pts.size()), static_cast<uint32_t>(p.size() / 2), 1, closed});
    d.pts.insert(d.pts.end(), p.begin(), p.end());
  }
  return d;
}

}  // namespace engine::testing
