// The polyline whose vertex lies nearest to a point, within a radius, found
// through a grid of cells of the radius's size: a query looks at the 3 × 3
// cells around the point only, so labels × vertices never meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class NearestVertex {
 public:
  // lines: polylines x, y, x, y …; they must outlive this index.
  NearestVertex(const std::vector<const std::vector<double>*>& lines, double radius);

  // The index of the line with the vertex nearest to (x, y), nearer than the
  // radius; of equal distances, the line that comes first.
  std::optional<size_t> nearest(double x, double y) const;

 private:
  struct Vertex {
    uint64_t cell;
    uint32_t line;
    uint32_t at;  // index of its x in the line
  };
  uint64_t cellOf(double x, double y) const;

  std::vector<const std::vector<double>*> lines_;
  double radius_;
  std::vector<Vertex> vertices_;  // sorted by cell, then line
};

}  // namespace engine
