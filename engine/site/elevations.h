// Elevations read off the sheets: contour labels (a whole number of two or
// three digits) and spot elevations (one or two decimals), and the band of
// heights the site's contours span, which keeps stray numbers such as
// sheet or detail numbers out of the model.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/site/schedule_regions.h"
#include "engine/site/site_frame.h"
#include "engine/site/site_model.h"

namespace engine {

// The value of a trimmed text that is a contour label ("24") or a spot
// elevation ("24.5", "24.50"); none for any other text.
std::optional<double> contourLabelValue(const std::string& text);
std::optional<double> spotElevationValue(const std::string& text);

struct ElevationBand {
  double low = 0, high = 0;  // unbounded as -inf, +inf
  bool holds(double z) const { return low <= z && z <= high; }
};

// The band of the longest evenly stepped run of contour values, one step
// beyond each end; with no contour values, the spots' range widened by 2;
// with neither, unbounded.
ElevationBand elevationBand(const std::vector<double>& contourValues, const std::vector<double>& spotValues);

// The elevations of the scaled sheets on the frame, in reading order, kept
// within the band of all they hold; `band` receives it. The numbers of
// graphic scale bars and of schedule tables (as the counting finds them) are
// none.
std::vector<ElevationPoint> readElevations(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                           const FrameMap& frame, const ScheduleRegions& tables, ElevationBand& band);

}  // namespace engine
