// The thresholds of the site model, each with its reason, in one place.
#pragma once

#include <cstddef>

namespace engine {

struct SiteRules {
  // The frame: the sheets drawn at the most common scale among those that
  // hold a site sheet. One sheet alone says nothing about where the others
  // lie.
  size_t minFrameSheets = 2;

  // Ties of a sheet at another scale, from items located on both. Fewer
  // pairs than this cannot outvote one misread location.
  size_t minTiePairs = 3;
  // A pair farther than max(keepFt, keepShare × frame feet per inch) from
  // the median offset is a different thing of the same name.
  double tieKeepFt = 25;
  double tieKeepShare = 0.25;
  // The kept pairs must agree to within this share of an inch of the frame.
  double tieResidualShare = 0.2;

  // Contour lines: a drawn line long and detailed enough to be one, not a
  // hatch stroke or a leader.
  size_t contourMinPoints = 12;
  double contourMinLenPt = 200;
  // A label claims the line whose vertex lies nearest, within this share of
  // an inch at the sheet's scale: labels sit on or right beside their line.
  double claimShare = 0.35;

  // Stored contour lines drop the vertices within this much paper of the
  // line they are on: finer than a pen draws, invisible on the walk. The
  // height grid is sampled from the lines as drawn.
  double storedLineTolerancePt = 0.25;

  // The pond outline on a grading sheet off the frame: a closed ring of at
  // least this many points whose ends lie within closeShare × its own feet
  // per inch, found by a label from the band's low limit to riseFt above.
  size_t ringMinPoints = 14;
  double ringCloseShare = 2;
  double pondLabelRiseFt = 3;
  // A sheet's lines are narrowed on paper, before any rotation or scale:
  // a ring whose ends lie within ringCloseShare inches plus this many
  // points is kept, so rounding never loses one the test in feet takes.
  double ringCloseSlackPt = 1;

  // The height grid: samples binned 40 bins across the larger side (bins of
  // at least a foot); each node widens its square of bins up to 39 bins out.
  int binsAcross = 40;
  double minBinFt = 1;
  int maxHalfWidth = 39;
  // A contour line adds about this many samples, every second point at most.
  size_t samplesPerLine = 60;
  size_t minSampleStride = 2;
  // The pond's banks blend into the ground over max(carveFt, carveShare × F).
  double carveFt = 20;
  double carveShare = 0.4;

  // Landmarks: a street name or a wetland note is a short line.
  size_t landmarkMaxChars = 46;
};

}  // namespace engine
