// The linework every plan sheet of the set builds on: lot, road, site
// improvements, ground contours, drainage and trees, each drawn heavy when
// the sheet is about it and light or grey when it is background.
#pragma once

#include <string>
#include <vector>

#include "tools/example/drafting.h"
#include "tools/example/site.h"

namespace example {

enum class Emphasis { Proposed, Background };

void drawLot(Canvas& c, const PlanFrame& f);
void drawRoad(Canvas& c, const PlanFrame& f, bool labelUtilities);
void drawImprovements(Canvas& c, const PlanFrame& f, Emphasis e);
void drawStalls(Canvas& c, const PlanFrame& f, const Pen& p);
void drawPond(Canvas& c, const PlanFrame& f, Emphasis e);
// Contours at every foot over the lot; index contours (every 5 ft) heavier.
// Labels are placed on the lines when `labelled`.
void drawContours(Canvas& c, const PlanFrame& f, bool proposed, const Pen& p, bool labelled);
void drawPipes(Canvas& c, const PlanFrame& f, const Pen& p);
void drawStructureSymbols(Canvas& c, const PlanFrame& f, const Pen& p);
void drawTree(Canvas& c, Point at, double radius, const Pen& p, bool removed);

// A leader from a label to a point, ending in an arrowhead.
void drawLeader(Canvas& c, Point from, Point to);
// A numbered notes block; notes are pre-wrapped, continuation lines begin
// with a tab.
void drawNotes(Canvas& c, double x, double y, const std::string& heading, const std::vector<std::string>& notes);

// The key plan in the title strip: the lot with its building and pond.
void drawKeyPlan(Canvas& c);

// The notes column right of the plan.
inline constexpr double kNotesX = 1740;

}  // namespace example
