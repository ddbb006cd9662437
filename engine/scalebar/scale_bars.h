// The check of each sheet's drawn scale bar against its title-block scale.
// A pure function of the pages and sheets; it never throws on page content
// and never fails a run. Only one-inch engineering scales (1" = 30') are
// checked; bars are read as the sheet is viewed, so turned sheets count.
#pragma once

#include <vector>

#include "engine/model/records.h"

namespace engine {

struct ScaleBarOptions {
  // Tick numbers sit beside the bar's label: within this many label heights
  // above or below it, and this far to either side of its centre (a bar
  // rarely runs longer than seven inches).
  double tickRows = 4;
  double tickReachPt = 260;
  // Drafting and printing stretch a bar by a few per cent; a wrong scale
  // is off by far more (1" = 20' against 30' is 50 %).
  double agreeLow = 0.88, agreeHigh = 1.12;
};

// Scale conflicts, without `id`; `sheets` holds the Sheet of page p at index p.
std::vector<Conflict> checkScaleBars(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                     const ScaleBarOptions& options = {});

// The lines of the page (indices into its lines) that are the numbers of a
// graphic scale bar: 0, 10, 20, 40 beside GRAPHIC SCALE, which are distances,
// not elevations.
std::vector<size_t> scaleBarNumbers(const PageText& page, const ScaleBarOptions& options = {});

}  // namespace engine
