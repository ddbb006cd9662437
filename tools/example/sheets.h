// The drawings of the fourteen sheets, each into a landscape D-size canvas
// (the turned sheet is drawn landscape too; the page turns it).
#pragma once

#include <string>
#include <vector>

#include "tools/example/drafting.h"

namespace example {

void drawCover(Canvas& c);
void drawGeneralNotes(Canvas& c);
void drawExistingConditions(Canvas& c);
void drawDemolition(Canvas& c);
void drawSitePlan(Canvas& c);
void drawSigningPlan(Canvas& c);
void drawGradingPlan(Canvas& c);
void drawPondGrading(Canvas& c);
void drawStormDrainage(Canvas& c);
void drawUtilityPlan(Canvas& c);
void drawErosionControl(Canvas& c);
void drawTreePlan(Canvas& c);
void drawConstructionDetails(Canvas& c);

// The scanned detail sheet: a greyscale raster of `width` × `height`
// pixels, one byte per pixel, top row first.
std::vector<unsigned char> scannedDetailSheet(int width, int height);

// Figures the drawings state, for the expected-takeoff list.
struct Quantities {
  int siltFenceLF = 0, stripeLF = 0, sodSF = 0, retentionSF = 0, pavementSF = 0, sidewalkSF = 0;
  int removedPavementSF = 0, removedCurbLF = 0;
};
const Quantities& quantities();

// A whole number with en-US thousands separators: 12,500.
std::string thousands(long v);

// Two decimals, as elevations are labelled: 24.50.
std::string fixed2(double v);

}  // namespace example
