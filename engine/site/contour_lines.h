// Contour lines of a grading sheet on the frame: the long drawn lines that a
// contour label sits on. Each line is stored once, with the value of the
// first label that claims it.
#pragma once

#include <string>
#include <vector>

#include "engine/paths/vector_paths.h"
#include "engine/site/site_frame.h"
#include "engine/site/site_model.h"
#include "engine/site/site_rules.h"

namespace engine {

// The polylines of a page's stitched lines (siteLines) long and detailed
// enough to be contour lines, in inches from the printed sheet's top-left
// corner.
std::vector<std::vector<double>> contourCandidates(const PageText& page, const std::vector<VectorPath>& lines,
                                                   const SiteRules& rules = {});

// The lines claimed by the contour labels of `labels` (the sheet's
// elevations, in reading order; spots are passed over), on the frame.
std::vector<ContourLine> claimContours(const PageText& page, const std::string& sheet,
                                       const std::vector<VectorPath>& lines, const FrameMap& frame,
                                       double frameFeetPerInch, const std::vector<ElevationPoint>& labels,
                                       const SiteRules& rules = {});

// The line with the vertices dropped that lie within `tolerance` of the
// simplified line (Douglas-Peucker); the ends always stay.
std::vector<double> simplifyLine(const std::vector<double>& pts, double tolerance);

}  // namespace engine
