/*
 * Finds a grading sheet's contour lines and thins polylines. contourCandidates keeps the page's
 * long, many-pointed paths, converted to sheet inches. claimContours moves those onto the frame,
 * indexes their vertices, and lets each contour label of the sheet take the line nearest it.
 * simplifyLine is a separate Douglas-Peucker pass over any x, y polyline.
 */
#include "engine/site/contour_lines.h"

#include <cmath>
#include <utility>

#include "engine/site/nearest_vertex.h"

namespace engine {

std::vector<std::vector<double>> contourCandidates(const PageText& page, const std::vector<VectorPath>& lines,
                                                   const SiteRules& rules) {
  std::vector<std::vector<double>> out;
  for (const VectorPath& p : lines) {
    // A path is skipped if it has fewer than contourMinPoints x, y pairs, or a length not above
    // contourMinLenPt; the negated test also drops a NaN length.
    if (p.pts.size() / 2 < rules.contourMinPoints || !(p.len > rules.contourMinLenPt)) continue;
    std::vector<double>& in = out.emplace_back(p.pts.size());
    for (size_t k = 0; k + 1 < p.pts.size(); k += 2) {
      const FramePoint at = viewedInches(page, p.pts[k], p.pts[k + 1]);
      in[k] = at.x;
      in[k + 1] = at.y;
    }
  }
  return out;
}

std::vector<ContourLine> claimContours(const PageText& page, const std::string& sheet,
                                       const std::vector<VectorPath>& drawn, const FrameMap& frame,
                                       double frameFeetPerInch, const std::vector<ElevationPoint>& labels,
                                       const SiteRules& rules) {
  std::vector<std::vector<double>> lines = contourCandidates(page, drawn, rules);
  for (auto& l : lines) {
    for (size_t k = 0; k + 1 < l.size(); k += 2) {
      // Points are rewritten in place from sheet inches to frame coordinates, so the index and the
      // stored contours share frame units.
      const FramePoint at = frame.at(page.page, l[k], l[k + 1]);
      l[k] = at.x;
      l[k + 1] = at.y;
    }
  }
  std::vector<const std::vector<double>*> refs;
  refs.reserve(lines.size());
  for (const auto& l : lines) refs.push_back(&l);
  // refs point into lines, so lines must not grow or be reordered while index is in use.
  const NearestVertex index(refs, rules.claimShare * frameFeetPerInch);
  // The claims first, while the index looks at the lines; then each line
  // claimed moves into its contour line, never copied.
  std::vector<bool> claimed(lines.size(), false);
  std::vector<std::pair<double, size_t>> claims;
  for (const ElevationPoint& e : labels) {
    if (e.kind != "contour" || e.sheet != sheet) continue;
    const auto line = index.nearest(e.x, e.y);
    // A label with no line found, or whose line an earlier label already took, claims nothing. The
    // first label in reading order keeps the line and gives it its value.
    if (!line || claimed[*line]) continue;
    claimed[*line] = true;
    claims.push_back({e.z, *line});
  }
  std::vector<ContourLine> out;
  out.reserve(claims.size());
  for (const auto& [z, line] : claims) out.push_back({z, std::move(lines[line]), sheet});
  return out;
}

std::vector<double> simplifyLine(const std::vector<double>& pts, double tolerance) {
  const size_t n = pts.size() / 2;
  // With fewer than three points there is nothing between the ends to drop. A tolerance that is
  // zero, negative or NaN likewise returns the input unchanged.
  if (n < 3 || !(tolerance > 0)) return pts;
  std::vector<bool> keep(n, false);
  keep[0] = keep[n - 1] = true;
  // Spans still to split, on a stack rather than by recursion: a line of a
  // million points must not run the stack out.
  std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
  while (!spans.empty()) {
    const auto [a, b] = spans.back();
    spans.pop_back();
    const double ax = pts[2 * a], ay = pts[2 * a + 1], ex = pts[2 * b] - ax, ey = pts[2 * b + 1] - ay;
    const double len2 = ex * ex + ey * ey;
    double worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
      const double px = pts[2 * i] - ax, py = pts[2 * i + 1] - ay;
      // Clamping t measures to the segment rather than its infinite line. When the ends coincide,
      // as on a closed ring, len2 is 0 and each point is measured from the shared end.
      const double t = len2 > 0 ? std::fmin(1, std::fmax(0, (px * ex + py * ey) / len2)) : 0;
      const double d = std::hypot(px - t * ex, py - t * ey);
      if (d > worst) worst = d, at = i;
    }
    // Only a point farther than the tolerance splits the span, and both halves share it as an end.
    // Otherwise every point inside the span is dropped, including one exactly at the tolerance.
    if (worst > tolerance) {
      keep[at] = true;
      spans.push_back({a, at});
      spans.push_back({at, b});
    }
  }
  std::vector<double> out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.insert(out.end(), {pts[2 * i], pts[2 * i + 1]});
  return out;
}

}  // namespace engine
