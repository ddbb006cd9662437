// The pond: its levels read from the set's text, its outline drawn on a
// grading sheet off the frame (a pond detail at a larger scale), and that
// outline placed on the frame where the plans call the pond out, sized to
// the retention area the site data tabulates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/paths/vector_paths.h"
#include "engine/site/elevations.h"
#include "engine/site/site_frame.h"
#include "engine/site/site_model.h"
#include "engine/site/site_rules.h"

namespace engine {

struct PondLevels {
  std::optional<double> bottom;  // BOTTOM = 18.00, BOT. 18
  std::optional<double> dhw;     // DHW 100 = 23.10
};
PondLevels readPondLevels(const std::vector<PageText>& pages);

// The retention area in SF of the site data, if tabulated.
std::optional<double> retentionArea(const std::vector<SiteDataRow>& areas);

// The first location on a frame page of the set's first pond item.
std::optional<Location> pondCallout(const std::vector<TakeoffItem>& items, const FrameMap& frame);

struct PondOutline {
  std::vector<double> ring;  // x, y … in the sheet's own feet
  std::string source;        // the sheet's label
};

// The ring that one of the page's lowest contour labels (from the band's
// low limit to riseFt above it) lies on, in the sheet's own feet; none when
// no label sits on a ring. `lines` are the page's stitched lines (siteLines).
std::optional<PondOutline> findPondOutline(const PageText& page, const std::string& sheet, double feetPerInch,
                                           const std::vector<VectorPath>& lines, const ElevationBand& band,
                                           const SiteRules& rules = {});

// The outline moved so that its centroid lies at `centre` and scaled to the
// retention area when one is known.
std::vector<double> placeOutline(const std::vector<double>& ring, FramePoint centre, std::optional<double> areaSF);

// The signed distance of (x, y) from a ring (closing edge included),
// negative inside by the even-odd rule.
double signedRingDistance(const std::vector<double>& ring, double x, double y);

}  // namespace engine
