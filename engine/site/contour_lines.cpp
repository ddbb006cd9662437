#include "engine/site/contour_lines.h"

#include "engine/site/nearest_vertex.h"
#include "engine/site/stitch_paths.h"

namespace engine {

std::vector<std::vector<double>> contourCandidates(const PageText& page, std::vector<VectorPath> paths,
                                                   const SiteRules& rules) {
  std::vector<VectorPath> stitched = stitchPaths(std::move(paths));
  std::vector<std::vector<double>> out;
  for (VectorPath& p : stitched) {
    if (p.pts.size() / 2 < rules.contourMinPoints || !(p.len > rules.contourMinLenPt)) continue;
    for (size_t k = 0; k + 1 < p.pts.size(); k += 2) {
      const FramePoint in = viewedInches(page, p.pts[k], p.pts[k + 1]);
      p.pts[k] = in.x;
      p.pts[k + 1] = in.y;
    }
    out.push_back(std::move(p.pts));
  }
  return out;
}

std::vector<ContourLine> claimContours(const PageText& page, const std::string& sheet, std::vector<VectorPath> paths,
                                       const FrameMap& frame, double frameFeetPerInch,
                                       const std::vector<ElevationPoint>& labels, const SiteRules& rules) {
  std::vector<std::vector<double>> lines = contourCandidates(page, std::move(paths), rules);
  for (auto& l : lines) {
    for (size_t k = 0; k + 1 < l.size(); k += 2) {
      const FramePoint at = frame.at(page.page, l[k], l[k + 1]);
      l[k] = at.x;
      l[k + 1] = at.y;
    }
  }
  std::vector<const std::vector<double>*> refs;
  refs.reserve(lines.size());
  for (const auto& l : lines) refs.push_back(&l);
  const NearestVertex index(refs, rules.claimShare * frameFeetPerInch);
  std::vector<bool> claimed(lines.size(), false);
  std::vector<ContourLine> out;
  for (const ElevationPoint& e : labels) {
    if (e.kind != "contour" || e.sheet != sheet) continue;
    const auto line = index.nearest(e.x, e.y);
    if (!line || claimed[*line]) continue;
    claimed[*line] = true;
    out.push_back({e.z, lines[*line], sheet});
  }
  return out;
}

}  // namespace engine
