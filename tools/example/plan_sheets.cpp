// The plan sheets at 1" = 20' (and the pond sheet at 1" = 10'). Every sheet
// draws the same site through kPlanFrame, so the sheets overlay.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/example/plan_base.h"
#include "tools/example/sheets.h"

namespace example {

// Formats a value with exactly two decimals through snprintf, for example 17.5 as "17.50" and
// 21.846 as "21.85". It sits outside the anonymous namespace, so other files can link to it.
std::string fixed2(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

namespace {

// Every plan sheet maps site feet to paper points through this one frame, so a feature at the same
// site coordinates lands at the same paper spot on each sheet.
const PlanFrame& F = kPlanFrame;

// A spot elevation: a cross 6 points wide centred on p, with the two-decimal elevation set 4
// points right and 2 points up in 7-point text.
void spot(Canvas& c, Point p, double z, const Pen& pen = pens::kLight) {
  c.line(p.x - 3, p.y, p.x + 3, p.y, pen);
  c.line(p.x, p.y - 3, p.x, p.y + 3, pen);
  c.text(fixed2(z), p.x + 4, p.y + 2, 7);
}

// The standard bar at 1" = 20' (3.6 points per foot) and the arrow, lower
// right of the drawing area, clear of labels and notes.
void scaleAndArrow(Canvas& c, const std::vector<int>& ticks, double ptPerFoot, const std::string& words) {
  // Both positions are fixed paper points, so every sheet that calls this puts its bar and arrow
  // in the same place whatever its scale. The tick values are feet, and ptPerFoot sets their
  // spacing: 72 points per inch divided by the feet per inch, so 3.6 at 1" = 20'.
  drawGraphicScale(c, 1780, 150, ticks, ptPerFoot, words);
  drawNorthArrow(c, 2090, 170, 26);
}
// Ticks at 0, 10, 20 and 40 ft at 3.6 points per foot give a bar 144 points, or two inches, long.
void standardScale(Canvas& c) { scaleAndArrow(c, {0, 10, 20, 40}, 3.6, "1 INCH = 20 FT."); }

// Legend swatches span x to x + 70, so the label starts 90 points right of x, clear of the swatch,
// and 3 points lower to line up with it.
void legendRow(Canvas& c, double x, double y, const std::string& words) { c.text(words, x + 90, y - 3, 8); }

// Sets the heading and underlines it 4 points below the baseline, for the measured width of the
// bold 11-point text.
void legendTitle(Canvas& c, double x, double y) {
  c.text("LEGEND", x, y, 11, Font::Bold);
  c.line(x, y - 4, x + textWidth("LEGEND", Font::Bold, 11), y - 4, pens::kLight);
}

// Picks species and caliper from the tree's index alone, so the same index gives the same label on
// every run. Species cycle through four names, and the caliper is 10 + (i * 7) % 19 inches, always
// 10 to 28. For example, i = 3 gives 21 % 19 = 2, so 12 inches, and i = 0 gives 10.
void treeSpecies(size_t i, bool removed, std::string& species, int& caliper) {
  static const char* kKept[] = {"OAK", "MAPLE", "OAK", "HICKORY"};
  static const char* kRemoved[] = {"PINE", "OAK", "PINE", "MAPLE"};
  species = removed ? kRemoved[i % 4] : kKept[i % 4];
  caliper = 10 + int((i * 7) % 19);
}

// The silt fence in site feet. It runs down the west side 4 ft outside the lot, along the front at
// y = -1 with a one-foot jog to y = -2 between x = 146 and 184, then up the east side 4 ft outside
// the lot. Its length drives the silt fence quantity, and its shape is drawn on the erosion sheet.
Polyline siltFenceLine() {
  return {{-4, 300}, {-4, -1}, {146, -1}, {146, -2}, {184, -2}, {184, -1}, {kLotW + 4, -1}, {kLotW + 4, 300}};
}

// A 70 by 35 ft rectangle, so its area gives the 2,450 SF removed-pavement quantity.
Polyline removedPavement() { return {{60, 40}, {130, 40}, {130, 75}, {60, 75}}; }

}  // namespace

// The quantities are worked out once, on the first call, by the lambda that sets the static local.
// Later calls return the same object, so sheet labels and any takeoff that reads them agree.
const Quantities& quantities() {
  static const Quantities q = [] {
    Quantities q;
    const Site& s = site();
    q.siltFenceLF = int(std::lround(polylineLength(siltFenceLine())));
    // Each stall is charged 18 LF of stripe and each accessible stall two 18-ft stripes. For
    // example, 40 stalls and 2 accessible stalls give 720 + 72 = 792 LF.
    q.stripeLF = int(s.stalls.size() * 18 + s.adaStalls.size() * 2 * 18);
    // Rounds to the nearest ten square feet: 12,345 becomes 1,234.5, lround gives 1,235, and the
    // result is 12,350.
    q.pavementSF = int(std::lround(s.pavementSF / 10) * 10);
    q.sidewalkSF = int(std::lround(s.sidewalkSF / 10) * 10);
    q.retentionSF = int(std::lround(s.pondSF / 10) * 10);
    double lot = kLotW * kLotH;
    // Sod is the lot area, less pavement, building, front walk and pond, with the entrance
    // polygon's area added back, rounded to the nearest hundred square feet.
    q.sodSF = int(
        std::lround(
            (lot - s.pavementSF + polygonArea(s.entrance) - s.buildingSF - polygonArea(s.frontWalk) - s.pondSF) / 100) *
        100);
    // Truncated, not rounded; this is exact for the 70 by 35 rectangle.
    q.removedPavementSF = int(polygonArea(removedPavement()));
    // A fixed 30 LF, the same span as the 150 to 180 ft curb cut drawn on the demolition sheet.
    q.removedCurbLF = 30;
    return q;
  }();
  return q;
}

// The survey sheet: existing contours and spot grades, the old pad, every tree with caliper and
// species, borings, and existing structures, then the notes and legend stacked down the right-hand
// column.
void drawExistingConditions(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, true);
  // A solid pen (the empty dash array) at 0.45 points for existing contours; the grading sheet
  // draws them dashed instead.
  drawContours(c, F, false, Pen{0.45, {0, 0, 0}, {}}, true);
  // An old gravel-and-asphalt pad from the lot's former use.
  c.hatch(F(removedPavement()), 5, 45, pens::kExisting);
  c.polyline(F(removedPavement()), pens::kMedium, true);
  Point pad = F(95, 80);
  c.maskedText("EX. ASPHALT PAD", pad.x, pad.y, 7.5);
  // Existing trees come first and removed trees are appended after them, so an index at or beyond
  // the existing count marks a removed tree for treeSpecies.
  std::vector<Point> all = s.existingTrees;
  all.insert(all.end(), s.removedTrees.begin(), s.removedTrees.end());
  for (size_t i = 0; i < all.size(); ++i) {
    std::string species;
    int cal;
    treeSpecies(i, i >= s.existingTrees.size(), species, cal);
    Point p = F(all[i]);
    // The symbol grows with caliper: 8 + 0.4 per inch, so a 10-inch tree draws at 12 and a 28-inch
    // tree at about 19.2.
    drawTree(c, p, 8 + cal * 0.4, pens::kLight, false);
    c.text(std::to_string(cal) + "\" " + species, p.x + 6, p.y - 12, 6);
  }
  // Spot shots on a loose grid.
  for (double x = 25; x < kLotW; x += 70)
    for (double y = 20; y < kLotH; y += 65) spot(c, F(x + 8, y + 5), existingGrade(x + 8, y + 5));
  // Borings by the geotechnical engineer.
  const Point borings[] = {{120, 160}, {270, 240}, {300, 60}};
  // Each boring is a circle with two opposite quarters filled black, the upper right and the lower
  // left, and is numbered from B-1.
  for (int i = 0; i < 3; ++i) {
    Point p = F(borings[i]);
    c.circle(p.x, p.y, 5, pens::kMedium);
    c.fillPolygon({{p.x, p.y}, {p.x + 5, p.y}, {p.x, p.y + 5}}, {0, 0, 0});
    c.fillPolygon({{p.x, p.y}, {p.x - 5, p.y}, {p.x, p.y - 5}}, {0, 0, 0});
    c.text("B-" + std::to_string(i + 1), p.x + 8, p.y + 4, 8, Font::Bold);
  }
  // Negative y values put these points outside the lot on the road side of the front line.
  Point fh = F(250, -6);
  c.circle(fh.x, fh.y, 4, pens::kMedium);
  c.text("EX. FIRE HYDRANT", fh.x + 8, fh.y + 8, 7);
  Point pole = F(120, -5);
  c.circle(pole.x, pole.y, 3, pens::kMedium);
  c.text("EX. UTILITY POLE", pole.x + 6, pole.y + 6, 7);
  Point mh = F(s.existingMh);
  c.circle(mh.x, mh.y, 7, pens::kMedium);
  c.text("EX. STORM MANHOLE", mh.x + 10, mh.y - 10, 7);
  c.text("RIM 21.84  INV 17.55", mh.x + 10, mh.y - 19, 7);

  // Lines that start with a tab are continuations of the note above.
  drawNotes(c, kNotesX, 1640, "SURVEY NOTES",
            {"BOUNDARY AND TOPOGRAPHIC SURVEY BY HALVERSEN & COLE,", "\tFIELD WORK COMPLETED FEBRUARY 9, 2026.",
             "ELEVATIONS ARE BASED ON NAVD 88. CONTOUR INTERVAL IS ONE FOOT.",
             "BENCHMARK: CHISELED SQUARE ON TOP OF CURB AT THE NORTHWEST",
             "\tRETURN OF BRAMHOLT ROAD AND KESTLER LANE, ELEV. 22.61.",
             "BEARINGS ARE REFERENCED TO THE OHIO STATE PLANE COORDINATE", "\tSYSTEM, SOUTH ZONE (NAD 83).",
             "UNDERGROUND UTILITIES ARE SHOWN FROM FIELD LOCATION OF VISIBLE",
             "\tSTRUCTURES AND RECORD DRAWINGS. LOCATIONS ARE APPROXIMATE.",
             "SOIL BORINGS BY GEOTECH ENGINEERING OF OHIO, REPORT 26-0412.",
             "THE SITE LIES IN FLOOD ZONE X PER FIRM PANEL 39059C0215E."});
  // The legend builds downward from y = 1340. Each row lowers ly before drawing, so inserting a
  // row means adding its own decrement or the rows below will overlap.
  double ly = 1340;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX, ly, kNotesX + 70, ly, Pen{0.45, {0, 0, 0}, {}});
  legendRow(c, kNotesX, ly + 3, "EXISTING CONTOUR");
  ly -= 20;
  // The legend's sample spot shows 0.00, since spot always prints an elevation.
  spot(c, {kNotesX + 30, ly}, 0, pens::kLight);
  legendRow(c, kNotesX, ly + 3, "EXISTING SPOT ELEVATION");
  ly -= 22;
  drawTree(c, {kNotesX + 35, ly}, 8, pens::kLight, false);
  legendRow(c, kNotesX, ly + 3, "EXISTING TREE, CALIPER AND SPECIES");
  ly -= 22;
  c.circle(kNotesX + 35, ly, 5, pens::kMedium);
  legendRow(c, kNotesX, ly + 3, "SOIL BORING LOCATION");
  ly -= 20;
  c.line(kNotesX, ly, kNotesX + 70, ly, pens::kProperty);
  legendRow(c, kNotesX, ly + 3, "PROPERTY LINE");
  standardScale(c);
}

// The demolition sheet draws existing contours dashed, hatches and outlines the pad to be removed,
// marks the curb cut, trees and limits of disturbance, and takes its call-out numbers from
// quantities().
void drawDemolition(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, true);
  drawContours(c, F, false, pens::kExistingDashed, false);
  c.hatch(F(removedPavement()), 4, 45, pens::kMedium);
  c.polyline(F(removedPavement()), pens::kHeavy, true);
  Point pad = F(135, 90);
  // The area comes from quantities(), so the label matches the takeoff value, 2,450 SF for the
  // current rectangle.
  c.maskedText("REMOVE " + thousands(quantities().removedPavementSF) + " SF OF EXISTING", pad.x, pad.y + 5, 8,
               Font::Regular, Align::Left);
  c.maskedText("ASPHALT PAVEMENT", pad.x, pad.y - 6, 8, Font::Regular, Align::Left);
  drawLeader(c, {pad.x - 2, pad.y + 2}, F(120, 68));
  // The curb cut for the new entrance.
  Point a = F(150, -12), b = F(180, -12);
  c.line(a.x, a.y, b.x, b.y, Pen{2.5, {0, 0, 0}, {}});
  Point cut = F(190, -22);
  c.maskedText("SAWCUT AND REMOVE 30 LF OF EXISTING CURB", cut.x, cut.y, 8, Font::Regular, Align::Left);
  drawLeader(c, {cut.x - 2, cut.y + 3}, F(170, -12));
  for (const Point& t : s.existingTrees) drawTree(c, F(t), 10, pens::kExisting, false);
  for (const Point& t : s.removedTrees) drawTree(c, F(t), 10, pens::kMedium, true);
  // Uses front(), so the site must have at least one removed tree.
  Point rt = F(s.removedTrees.front());
  c.maskedText("REMOVE EXISTING TREE (TYP.)", rt.x + 20, rt.y + 20, 8, Font::Regular, Align::Left);
  drawLeader(c, {rt.x + 18, rt.y + 20}, {rt.x + 4, rt.y + 4});
  // Limits of disturbance.
  Pen lod{1.0, {0, 0, 0}, {12, 4, 2, 4, 2, 4}};
  c.polyline(F(Polyline{{-8, -14}, {kLotW + 8, -14}, {kLotW + 8, 318}, {-8, 318}}), lod, true);
  Point lt = F(300, 320);
  c.maskedText("LIMITS OF DISTURBANCE", lt.x, lt.y, 8);

  drawNotes(
      c, kNotesX, 1640, "DEMOLITION NOTES",
      {"THE CONTRACTOR SHALL OBTAIN ALL PERMITS REQUIRED FOR DEMOLITION",
       "\tAND SHALL NOTIFY THE UTILITY OWNERS BEFORE ANY WORK BEGINS.",
       "ITEMS NOT MARKED FOR REMOVAL SHALL BE PROTECTED IN PLACE.",
       "SAWCUT EXISTING PAVEMENT AND CURB TO A CLEAN, STRAIGHT EDGE", "\tWHERE NEW WORK MEETS EXISTING.",
       "REMOVED MATERIAL BECOMES THE PROPERTY OF THE CONTRACTOR AND",
       "\tSHALL BE DISPOSED OF OFF SITE IN A LAWFUL MANNER.", "TREES TO REMAIN SHALL BE PROTECTED PER SHEET C-7.0.",
       "THE CONTRACTOR SHALL MAINTAIN TRAFFIC ON BRAMHOLT ROAD AT ALL TIMES."});
  double ly = 1400;
  legendTitle(c, kNotesX, ly);
  ly -= 28;
  // The legend swatch is a 70 by 14 point box hatched with the same spacing, angle and pen as the
  // pad on the plan.
  c.hatch({{kNotesX, ly - 6}, {kNotesX + 70, ly - 6}, {kNotesX + 70, ly + 8}, {kNotesX, ly + 8}}, 4, 45, pens::kMedium);
  legendRow(c, kNotesX, ly + 3, "PAVEMENT TO BE REMOVED");
  ly -= 24;
  drawTree(c, {kNotesX + 35, ly}, 9, pens::kMedium, true);
  legendRow(c, kNotesX, ly + 3, "TREE TO BE REMOVED");
  ly -= 22;
  c.line(kNotesX, ly, kNotesX + 70, ly, lod);
  legendRow(c, kNotesX, ly + 3, "LIMITS OF DISTURBANCE");
  standardScale(c);
}

// The layout sheet draws proposed paving, stalls and the building, with setbacks, dimensions and
// call-outs. The pond is drawn as background and labelled with a pointer to its own sheet.
void drawSitePlan(Canvas& c) {
  drawLot(c, F);
  drawRoad(c, F, false);
  drawImprovements(c, F, Emphasis::Proposed);
  drawStalls(c, F, pens::kMedium);
  drawPond(c, F, Emphasis::Background);
  // Building.
  Point b = F(272, 246);
  c.text("PROPOSED 1-STORY", b.x, b.y + 14, 10, Font::Bold, Align::Center);
  c.text("RETAIL BUILDING", b.x, b.y + 2, 10, Font::Bold, Align::Center);
  c.text("12,400 S.F.", b.x, b.y - 12, 9, Font::Regular, Align::Center);
  c.text("FFE = 26.50", b.x, b.y - 24, 9, Font::Regular, Align::Center);
  // Setbacks.
  Pen sb{0.5, {0, 0, 0}, {10, 4}};
  // Setback lines sit 25 ft in from the front line (y = 0), 10 ft in from the east line (kLotW)
  // and 20 ft in from the rear line (kLotH), matching their labels.
  c.polyline(F(Polyline{{0, 25}, {kLotW, 25}}), sb);
  c.polyline(F(Polyline{{kLotW - 10, 0}, {kLotW - 10, kLotH}}), sb);
  c.polyline(F(Polyline{{0, kLotH - 20}, {kLotW, kLotH - 20}}), sb);
  Point fs = F(30, 27), ss = F(kLotW - 12, 60), rs = F(30, kLotH - 18);
  c.maskedText("25' FRONT SETBACK", fs.x, fs.y, 7, Font::Regular, Align::Left);
  // The side setback label is turned 90 degrees to run along the vertical line.
  c.maskedText("10' SIDE SETBACK", ss.x, ss.y, 7, Font::Regular, Align::Left, 90);
  c.maskedText("20' REAR SETBACK", rs.x, rs.y, 7, Font::Regular, Align::Left);
  // Dimensions and labels.
  auto dim = [&](Point a, Point z, const std::string& t, double ang) {
    Point pa = F(a), pz = F(z);
    c.line(pa.x, pa.y, pz.x, pz.y, pens::kLight);
    c.maskedText(t, (pa.x + pz.x) / 2, (pa.y + pz.y) / 2 - 3, 7, Font::Regular, Align::Center, ang);
  };
  // These three runs stack at x = 50 ft: an 18 ft stall from y = 40 to 58, a 24 ft aisle to 82,
  // and another 18 ft stall to 100.
  dim({50, 58}, {50, 82}, "24'", 90);
  dim({50, 40}, {50, 58}, "18'", 90);
  dim({50, 82}, {50, 100}, "18'", 90);
  // The 30 ft entrance width spans the same x = 150 to 180 as the curb cut on the demolition
  // sheet.
  dim({150, 5}, {180, 5}, "30'", 0);
  Point typ = F(64, 36);
  c.text("9' (TYP.)", typ.x, typ.y, 7);
  Point curb = F(345, 120), walk = F(270, 184), ramp = F(205, 170);
  c.maskedText("TYPE D CURB (TYP.)", curb.x + 6, curb.y, 8, Font::Regular, Align::Left);
  c.maskedText("5' CONCRETE SIDEWALK", walk.x, walk.y + 16, 8);
  drawLeader(c, {walk.x, walk.y + 13}, {walk.x, walk.y + 2});
  c.maskedText("ADA CURB RAMP WITH", ramp.x - 100, ramp.y + 8, 8, Font::Regular, Align::Left);
  c.maskedText("DETECTABLE WARNING", ramp.x - 100, ramp.y - 3, 8, Font::Regular, Align::Left);
  drawLeader(c, {ramp.x - 18, ramp.y}, F(214, 178));
  Point lot = F(120, 90);
  c.maskedText("STANDARD DUTY ASPHALT", lot.x, lot.y + 4, 8);
  c.maskedText("PAVEMENT (TYP.)", lot.x, lot.y - 7, 8);
  Point dump = F(315, 309);
  c.text("DUMPSTER PAD", dump.x, dump.y - 3, 6.5, Font::Regular, Align::Center);
  Point pond = F(105, 262);
  c.text("STORMWATER POND", pond.x, pond.y, 8, Font::Regular, Align::Center);
  c.text("(SEE SHEET C-3.1)", pond.x, pond.y - 10, 7, Font::Regular, Align::Center);

  drawNotes(c, kNotesX, 1640, "SITE NOTES",
            {"ALL DIMENSIONS ARE TO THE FACE OF CURB UNLESS NOTED OTHERWISE.",
             "ALL CURB RADII ARE 5 FEET UNLESS NOTED OTHERWISE.", "PAVEMENT SECTIONS ARE SHOWN ON SHEET C-8.0.",
             "ACCESSIBLE ROUTES SHALL NOT EXCEED 5% RUNNING SLOPE OR 2%",
             "\tCROSS SLOPE. ACCESSIBLE STALLS SHALL NOT EXCEED 2% IN ANY DIRECTION.",
             "SIGNING AND PAVEMENT MARKING ARE SHOWN ON SHEET C-2.1.",
             "THE BUILDING FOOTPRINT IS SHOWN FOR REFERENCE. SEE THE", "\tARCHITECTURAL PLANS FOR EXACT DIMENSIONS."});
  double ly = 1440;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX, ly, kNotesX + 70, ly, pens::kHeavy);
  legendRow(c, kNotesX, ly + 3, "PROPOSED EDGE OF PAVEMENT");
  ly -= 20;
  c.line(kNotesX, ly, kNotesX + 70, ly, pens::kMedium);
  c.line(kNotesX, ly - 4, kNotesX + 70, ly - 4, pens::kHeavy);
  legendRow(c, kNotesX, ly + 1, "PROPOSED CURB");
  ly -= 20;
  c.line(kNotesX, ly, kNotesX + 70, ly, Pen{0.5, {0, 0, 0}, {10, 4}});
  legendRow(c, kNotesX, ly + 3, "BUILDING SETBACK LINE");
  ly -= 20;
  // A light gray box stands for the building, since this legend has no outline sample for it.
  c.fillBox(kNotesX, ly - 6, kNotesX + 70, ly + 6, Color::gray(0.86));
  legendRow(c, kNotesX, ly + 3, "PROPOSED BUILDING");
  standardScale(c);
}

// The signing and marking sheet draws the stop sign, accessible parking signs, stop bar, aisle
// arrows and symbols over background paving, with stall lines in the heavy pen.
void drawSigningPlan(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, false);
  drawImprovements(c, F, Emphasis::Background);
  drawStalls(c, F, pens::kHeavy);
  drawPond(c, F, Emphasis::Background);
  // A sign is a post 8 points tall topped by an 8 by 5 point black plate. With a negative dx, the
  // designation and size are right-aligned to the left of the post; otherwise they are
  // left-aligned to its right.
  auto sign = [&](Point at, const std::string& mark, const std::string& size, double dx) {
    Point p = F(at);
    c.line(p.x, p.y, p.x, p.y + 8, pens::kMedium);
    c.fillBox(p.x - 4, p.y + 8, p.x + 4, p.y + 13, {0, 0, 0});
    c.text(mark, p.x + dx, p.y + 10, 8, Font::Bold, dx < 0 ? Align::Right : Align::Left);
    c.text(size, p.x + dx, p.y + 1, 6.5, Font::Regular, dx < 0 ? Align::Right : Align::Left);
  };
  sign({186, 22}, "R1-1", "30\"x30\"", 8);
  // One R7-8 sign for each accessible stall, 4.5 ft right of the stall's point along the fixed
  // line y = 181.
  for (Point a : s.adaStalls) sign({a.x + 4.5, 181}, "R7-8", "12\"x18\"", 7);
  // Stop bar at the drive exit.
  Point sb0 = F(151, 16), sb1 = F(165, 16);
  c.line(sb0.x, sb0.y, sb1.x, sb1.y, Pen{3, {0, 0, 0}, {}});
  Point sbt = F(120, 8);
  c.maskedText("24\" WHITE STOP BAR", sbt.x, sbt.y, 8);
  // Direction arrows in the drive aisle.
  for (Point a : {Point{120, 70}, Point{240, 70}}) {
    Point p = F(a);
    // The arrow points toward +x on paper: a 4-point shaft from -14 to +6 and a head from +6 to
    // +14 that is 12 points wide at its base.
    c.fillPolygon({{p.x - 14, p.y - 2},
                   {p.x + 6, p.y - 2},
                   {p.x + 6, p.y - 6},
                   {p.x + 14, p.y},
                   {p.x + 6, p.y + 6},
                   {p.x + 6, p.y + 2},
                   {p.x - 14, p.y + 2}},
                  {0, 0, 0});
    c.maskedText("DIRECTIONAL ARROW (TYP.)", p.x, p.y - 16, 7);
  }
  for (Point a : s.adaStalls) {
    // The symbol circle is set 4.5 ft and 9 ft in from each accessible stall's point.
    Point p = F(a.x + 4.5, a.y + 9);
    c.circle(p.x, p.y, 6, pens::kMedium);
  }
  Point ada = F(247, 150);
  c.maskedText("ACCESSIBLE PARKING SYMBOL (TYP.)", ada.x, ada.y, 7);
  Point st = F(50, 120);
  c.maskedText("4\" WHITE PARKING STRIPE (TYP.)", st.x, st.y, 8, Font::Regular, Align::Left);
  drawLeader(c, {st.x + 20, st.y - 3}, F(78, 100));

  drawNotes(
      c, kNotesX, 1640, "SIGNING AND MARKING NOTES",
      {"ALL SIGNS AND PAVEMENT MARKINGS SHALL CONFORM TO THE LATEST", "\tEDITION OF THE MUTCD AND THE OHIO SUPPLEMENT.",
       "PARKING STALL STRIPING SHALL BE 4 INCH WIDE WHITE PAINT.",
       "STOP BARS SHALL BE WHITE THERMOPLASTIC, 24 INCHES WIDE.",
       "SIGN POSTS SHALL BE GALVANIZED U-CHANNEL, BREAKAWAY BASE.",
       "ACCESSIBLE SIGNS SHALL BE MOUNTED 60 INCHES MINIMUM TO THE", "\tBOTTOM OF THE SIGN."});
  double ly = 1460;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX + 35, ly - 6, kNotesX + 35, ly + 2, pens::kMedium);
  c.fillBox(kNotesX + 31, ly + 2, kNotesX + 39, ly + 7, {0, 0, 0});
  legendRow(c, kNotesX, ly + 3, "SIGN AND POST, MUTCD DESIGNATION SHOWN");
  ly -= 20;
  c.line(kNotesX, ly, kNotesX + 70, ly, pens::kHeavy);
  legendRow(c, kNotesX, ly + 3, "PAVEMENT MARKING");
  standardScale(c);
}

// The grading sheet draws existing contours dashed under proposed ones, then proposed spot grades,
// flow arrows with slopes, and the pond's data inside the pond.
void drawGradingPlan(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, false);
  drawImprovements(c, F, Emphasis::Background);
  drawPond(c, F, Emphasis::Proposed);
  drawContours(c, F, false, pens::kExistingDashed, false);
  drawContours(c, F, true, pens::kMedium, true);
  // Each building corner gets a 26.0 spot, pushed outward from the footprint: left 6 points when x
  // < 250, else right 2; down 6 when y < 240, else up 3.
  for (const Point& p : s.building) spot(c, F(p.x + (p.x < 250 ? -6 : 2), p.y + (p.y < 240 ? -6 : 3)), 26.0);
  // Spot grades are read from proposedGrade at fixed site points, so they follow any change to the
  // graded surface.
  for (Point p : {Point{45, 35}, Point{335, 35}, Point{45, 105}, Point{335, 172}, Point{205, 172}, Point{160, 25},
                  Point{250, 100}, Point{150, 100}})
    spot(c, F(p), proposedGrade(p.x, p.y));
  // rfind with a start position of 0 only matches at the front, so this is a prefix test: only
  // structures whose mark starts with CB get a rim spot.
  for (const auto& st : s.structures)
    if (st.mark.rfind("CB", 0) == 0) spot(c, F(st.at.x + 5, st.at.y - 5), st.rim);
  Point b = F(272, 246);
  c.text("PROPOSED BUILDING", b.x, b.y + 6, 10, Font::Bold, Align::Center);
  c.text("FFE = 26.50", b.x, b.y - 8, 9, Font::Regular, Align::Center);
  // Flow arrows with slopes.
  auto flow = [&](Point a, Point z, const std::string& slope) {
    Point pa = F(a), pz = F(z);
    drawLeader(c, pa, pz);
    double ang = std::atan2(pz.y - pa.y, pz.x - pa.x) * 180 / std::numbers::pi;
    if (ang > 90) ang -= 180;
    if (ang < -90) ang += 180;
    c.text(slope, (pa.x + pz.x) / 2, (pa.y + pz.y) / 2 + 3, 7, Font::Regular, Align::Center, ang);
  };
  flow({150, 95}, {115, 75}, "1.2%");
  flow({240, 100}, {205, 76}, "1.4%");
  flow({320, 110}, {300, 136}, "1.1%");
  flow({230, 160}, {218, 146}, "1.8%");
  // Pond data, labelled inside the pond as CAD places it.
  Point pd = F(105, 268);
  std::vector<std::string> pondData = {"POND 1", "TOP OF BANK = 24.50", "BOTTOM = 18.00", "NWL = 20.00",
                                       "DHW 100 = 23.10"};
  // The pond data lines are set 12 points apart, with the first line bold as a heading.
  double y = pd.y;
  for (size_t i = 0; i < pondData.size(); ++i) {
    c.maskedText(pondData[i], pd.x, y, 9, i == 0 ? Font::Bold : Font::Regular, Align::Center);
    y -= 12;
  }

  drawNotes(c, kNotesX, 1640, "GRADING NOTES",
            {"PROPOSED CONTOURS AND SPOT ELEVATIONS ARE FINISHED GRADE.",
             "EXISTING CONTOURS ARE SHOWN DASHED; PROPOSED CONTOURS SOLID.",
             "MINIMUM SLOPE ON PAVEMENT IS 1.0%; ON LAWN AREAS 2.0%.",
             "MAXIMUM SLOPE ON LAWN AREAS IS 4 HORIZONTAL TO 1 VERTICAL.",
             "THE BUILDING PAD SHALL BE COMPACTED TO 98% OF MAXIMUM DRY", "\tDENSITY PER THE GEOTECHNICAL REPORT.",
             "THE STORMWATER POND IS DETAILED ON SHEET C-3.1."});
  double ly = 1460;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX, ly, kNotesX + 70, ly, pens::kExistingDashed);
  legendRow(c, kNotesX, ly + 3, "EXISTING CONTOUR");
  ly -= 20;
  c.line(kNotesX, ly, kNotesX + 70, ly, pens::kMedium);
  legendRow(c, kNotesX, ly + 3, "PROPOSED CONTOUR");
  ly -= 20;
  spot(c, {kNotesX + 30, ly}, 0);
  legendRow(c, kNotesX, ly + 3, "PROPOSED SPOT ELEVATION");
  ly -= 20;
  drawLeader(c, {kNotesX + 10, ly}, {kNotesX + 60, ly});
  legendRow(c, kNotesX, ly + 3, "DIRECTION OF FLOW AND SLOPE");
  standardScale(c);
}

// The pond sheet combines an enlarged, clipped plan of the pond at 1" = 10', a section through it
// with the vertical exaggerated fivefold, a data table and notes.
void drawPondGrading(Canvas& c) {
  const Site& s = site();
  // The pond enlarged: 1" = 10', in the left half.
  const PlanFrame P{720 - 105 * 7.2, 1170 - 255 * 7.2, 10};
  // The enlarged plan is a view of the site: clipped to its viewport.
  c.g().save().rect(120, 760, 1300, 930).clip();
  // The normal-water area is filled first, so the contours, outlines and labels drawn afterwards
  // sit on top of it.
  c.fillPolygon(P(s.pondNwl), {0.85, 0.9, 0.95});
  // Contours 19 through 25 are drawn in one-foot steps, with 20 and 25 in the heavy pen.
  for (int level = 19; level <= 25; ++level) {
    for (const Polyline& pl : contourLines(true, level, 10, 188, 200, 322, 1.5)) {
      Polyline paper = P(pl);
      c.polyline(paper, level % 5 == 0 ? pens::kHeavy : pens::kMedium);
      // Only lines with at least 14 vertices are labelled, which also makes sure paper[k + 1]
      // exists. The label sits at the quarter point: 20 vertices give k = 5.
      if (paper.size() < 14) continue;
      size_t k = paper.size() / 4;
      Point a = paper[k], b = paper[k + 1];
      // The label angle is folded into -90 to 90 degrees, as for the flow arrows, so the numbers
      // stay upright.
      double ang = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
      if (ang > 90) ang -= 180;
      if (ang < -90) ang += 180;
      c.maskedText(std::to_string(level), a.x, a.y - 3, 8, Font::Regular, Align::Center, ang);
    }
  }
  // Top of bank is heavy, the bottom medium, and the normal-water line a blue dashed pen.
  c.polyline(P(s.pondTop), pens::kHeavy, true);
  c.polyline(P(s.pondBottom), pens::kMedium, true);
  c.polyline(P(s.pondNwl), Pen{0.6, {0.2, 0.35, 0.55}, {10, 3}}, true);
  // Inflow end section and outlet structure.
  for (const auto& st : s.structures) {
    // Only the endwall and the outlet structure appear in the enlargement; every other structure
    // is skipped.
    if (st.mark != "EW-1" && st.mark != "OCS-1") continue;
    Point q = P(st.at);
    c.box(q.x - 9, q.y - 9, q.x + 9, q.y + 9, pens::kHeavy);
    if (st.mark == "EW-1") c.maskedText("24\" CONCRETE ENDWALL", q.x + 14, q.y - 3, 8, Font::Regular, Align::Left);
    else c.maskedText("OUTLET CONTROL STRUCTURE", q.x + 4, q.y - 24, 8, Font::Regular, Align::Left);
  }
  Point lbl = P(105, 262);
  c.text("POND 1", lbl.x, lbl.y, 14, Font::Bold, Align::Center);
  Point bt = P(105, 246);
  c.text("FLAT BOTTOM", bt.x, bt.y, 8, Font::Regular, Align::Center);
  // Section cut line.
  Point a0 = P(28, 250), a1 = P(186, 250);
  c.line(a0.x, a0.y, a1.x, a1.y, Pen{0.9, {0, 0, 0}, {20, 5, 5, 5}});
  c.text("A", a0.x - 12, a0.y - 4, 12, Font::Bold, Align::Center);
  c.text("A", a1.x + 12, a1.y - 4, 12, Font::Bold, Align::Center);
  // restore closes the save made before the clip. The frame box, title and scale note after it are
  // drawn unclipped, and the box has the same 120–1420 by 760–1690 extent as the clip.
  c.g().restore();
  c.box(120, 760, 1420, 1690, pens::kLight);
  c.text("POND GRADING PLAN", 720, 735, 14, Font::Bold, Align::Center);
  c.text("SCALE: 1\" = 10'", 720, 719, 9, Font::Regular, Align::Center);

  // Section A-A: horizontal 1" = 10', vertical 1" = 2'.
  const double sx0 = 200, sy0 = 210, kh = 7.2, kv = 36;
  // Maps a station (ft from x = 22) and an elevation (ft above 16) to paper: 7.2 points per foot
  // across and 36 per foot up, which is 1" = 2'. For example, sec(105, 23.1) gives x = 200 + 83 *
  // 7.2 = 797.6 and y = 210 + 7.1 * 36 = 465.6.
  auto sec = [&](double x, double z) { return Point{sx0 + (x - 22) * kh, sy0 + (z - 16) * kv}; };
  Polyline ground;
  // The ground line samples proposedGrade every 2 ft along the cut at y = 255, from x = 22 to 188,
  // giving 84 points.
  for (double x = 22; x <= 188; x += 2) ground.push_back(sec(x, proposedGrade(x, 255)));
  c.polyline(ground, pens::kHeavy);
  Polyline nwl{sec(60, 20), sec(150, 20)};
  c.polyline(nwl, Pen{0.6, {0.2, 0.35, 0.55}, {10, 3}});
  Polyline dhw{sec(40, 23.1), sec(170, 23.1)};
  c.polyline(dhw, Pen{0.5, {0, 0, 0}, {4, 3}});
  // Light gray reference lines every 2 ft from EL. 16 to EL. 28, each labelled at its left end.
  for (int z = 16; z <= 28; z += 2) {
    Point l = sec(22, z), r = sec(188, z);
    c.line(l.x, l.y, r.x, r.y, Pen{0.2, {0.7, 0.7, 0.7}, {}});
    c.text("EL. " + std::to_string(z), l.x - 8, l.y - 3, 7, Font::Regular, Align::Right);
  }
  Point t = sec(105, 23.1), n = sec(105, 20), bb = sec(105, 18), tb = sec(48, 24.5);
  c.text("DHW 100-YR EL. 23.10", t.x, t.y + 4, 8, Font::Regular, Align::Center);
  c.text("NWL EL. 20.50", n.x, n.y + 4, 8, Font::Regular, Align::Center);
  c.text("BOTTOM EL. 18.00", bb.x, bb.y + 6, 8, Font::Regular, Align::Center);
  c.text("TOP OF BANK EL. 24.50", tb.x - 10, tb.y + 14, 8, Font::Regular, Align::Right);
  // sec is called twice for the same point, once for x and once for y.
  c.text("4:1 SIDE SLOPE (TYP.)", sec(160, 22.2).x + 20, sec(160, 22.2).y, 8);
  c.text("SECTION A-A", 800, 150, 14, Font::Bold, Align::Center);
  c.text("HORZ: 1\" = 10'", 800, 134, 9, Font::Regular, Align::Center);
  c.text("VERT: 1\" = 2'", 800, 122, 9, Font::Regular, Align::Center);

  // Pond data table: label and value lines.
  double x = 1500, y = 1560;
  // The table lines run down from y = 1560 in 14-point steps, with the first bold.
  std::vector<std::string> data = {"POND 1",      "TOP OF BANK = 24.50", "BOTTOM = 18.00",
                                   "NWL = 20.50", "DHW 100 = 23.10",     "SIDE SLOPES 4:1"};
  c.text("POND DATA", x, y + 24, 12, Font::Bold);
  for (size_t i = 0; i < data.size(); ++i) {
    c.text(data[i], x, y, 10, i == 0 ? Font::Bold : Font::Regular);
    y -= 14;
  }
  drawNotes(
      c, 1500, 1400, "POND NOTES",
      {"THE POND SHALL BE EXCAVATED TO THE LINES AND GRADES SHOWN AND",
       "\tTHE SIDE SLOPES STABILIZED WITH SOD WITHIN 7 DAYS.", "NO TREES OR SHRUBS SHALL BE PLANTED ON THE POND BANKS.",
       "THE OUTLET CONTROL STRUCTURE IS DETAILED ON SHEET C-8.1.",
       "THE ENGINEER SHALL CERTIFY THE POND VOLUME BEFORE THE FINAL", "\tINSPECTION."});
  // 7.2 points per foot with ticks at 0, 5, 10 and 20 ft gives the same 144-point bar as the 1" =
  // 20' sheets.
  scaleAndArrow(c, {0, 5, 10, 20}, 7.2, "1 INCH = 10 FT.");
}

// The storm sheet draws pipes and structures over background paving, tags each structure, writes a
// length, size and slope call-out at the middle of each pipe, and builds the structure schedule in
// the lower left.
void drawStormDrainage(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, true);
  drawImprovements(c, F, Emphasis::Background);
  drawPond(c, F, Emphasis::Proposed);
  drawPipes(c, F, Pen{1.3, {0, 0, 0}, {}});
  drawStructureSymbols(c, F, pens::kHeavy);
  // Tags beside the structures.
  for (const auto& st : s.structures) {
    Point q = F(st.at);
    // OCS-1 and MH-2 are tagged to the left and right-aligned; every other tag goes to the right
    // and is left-aligned.
    double dx = st.mark == "OCS-1" || st.mark == "MH-2" ? -14 : 12;
    c.maskedText(st.mark, q.x + dx, q.y + 8, 9, Font::Bold, dx < 0 ? Align::Right : Align::Left);
  }
  Point ex = F(s.existingMh);
  c.maskedText("EX. STORM MANHOLE", ex.x + 12, ex.y - 12, 7, Font::Regular, Align::Left);
  // Pipe call-outs at the middle of each run.
  auto pos = [&](const std::string& m) {
    if (m == "EX-MH") return s.existingMh;
    for (const auto& st : s.structures)
      if (st.mark == m) return st.at;
    return Point{};
  };
  for (const Pipe& p : s.pipes) {
    Point a = F(pos(p.from)), b = F(pos(p.to));
    Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // A run is treated as vertical when its paper rise is greater than its run. A vertical run
    // gets left-aligned text 8 points to the right of the midpoint; any other run gets centred
    // text 16 points above it.
    bool vertical = std::abs(b.x - a.x) < std::abs(b.y - a.y);
    char slope[16];
    // The doubled %% prints a literal percent sign, so 0.5 becomes "0.50%".
    std::snprintf(slope, sizeof slope, "%.2f%%", p.slopePct);
    std::string first = std::to_string(p.lengthFt) + " LF OF " + std::to_string(p.diameterIn) + "\" RCP";
    double x = vertical ? m.x + 8 : m.x, y = vertical ? m.y : m.y + 16;
    Align al = vertical ? Align::Left : Align::Center;
    c.maskedText(first, x, y, 8, Font::Regular, al);
    c.maskedText(std::string("AT ") + slope, x, y - 10, 8, Font::Regular, al);
  }
  Point lbl = F(98, 250);
  c.text("POND 1", lbl.x, lbl.y, 10, Font::Bold, Align::Center);

  // Structure schedule, lower left, below the road.
  Table t;
  t.title = "STORM STRUCTURE SCHEDULE";
  t.widths = {70, 80, 160, 60, 60, 80, 40};
  t.rows.push_back({"STRUCTURE", "TYPE", "DESCRIPTION", "RIM", "INVERT", "OUTLET PIPE", "QTY"});
  // The outlet column shows the size of the first pipe that leaves the structure, or "-" when no
  // pipe starts there.
  auto outlet = [&](const std::string& m) -> std::string {
    for (const Pipe& p : s.pipes)
      if (p.from == m) return std::to_string(p.diameterIn) + "\" RCP";
    return "-";
  };
  std::vector<Structure> rows = s.structures;
  // Inserting at index 5 needs at least five structures; the unbuilt inlet then appears as the
  // sixth row of the schedule.
  rows.insert(rows.begin() + 5, s.unbuiltInlet);
  for (const Structure& st : rows) {
    // A rim of zero or less shows as "-", while the invert is always printed.
    t.rows.push_back({st.mark, st.type, st.description, st.rim > 0 ? fixed2(st.rim) : "-", fixed2(st.invert),
                      st.mark == "CB-6" ? "15\" RCP" : outlet(st.mark), "1"});
  }
  drawTable(c, t, 130, 250);

  drawNotes(
      c, kNotesX, 1640, "STORM DRAINAGE NOTES",
      {"ALL STORM PIPE SHALL BE CLASS III REINFORCED CONCRETE PIPE", "\tWITH RUBBER GASKETS UNLESS NOTED OTHERWISE.",
       "PIPE LENGTHS ARE MEASURED CENTER TO CENTER OF STRUCTURES.", "CATCH BASIN GRATES SHALL BE BICYCLE SAFE.",
       "STRUCTURE DETAILS ARE SHOWN ON SHEET C-8.1.", "THE CONTRACTOR SHALL VERIFY THE INVERT OF THE EXISTING",
       "\tMANHOLE BEFORE ORDERING STRUCTURES."});
  double ly = 1460;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX, ly, kNotesX + 70, ly, Pen{1.3, {0, 0, 0}, {}});
  legendRow(c, kNotesX, ly + 3, "PROPOSED STORM PIPE");
  ly -= 20;
  c.box(kNotesX + 30, ly - 5, kNotesX + 40, ly + 5, pens::kHeavy);
  legendRow(c, kNotesX, ly + 3, "PROPOSED INLET");
  ly -= 20;
  c.circle(kNotesX + 35, ly, 7, pens::kHeavy);
  legendRow(c, kNotesX, ly + 3, "PROPOSED STORM MANHOLE");
  standardScale(c);
}

// The utility sheet draws the water service, fire line and sanitary lateral, with cleanouts,
// hydrant, valve and connection call-outs, over storm pipes drawn thin and gray for reference.
void drawUtilityPlan(Canvas& c) {
  drawLot(c, F);
  drawRoad(c, F, true);
  drawImprovements(c, F, Emphasis::Background);
  drawPond(c, F, Emphasis::Background);
  drawPipes(c, F, Pen{0.6, {0.6, 0.6, 0.6}, {}});
  // Water uses a dash-dot pattern and sewer a plain long dash, and the legend swatches below reuse
  // both pens.
  Pen water{1.3, {0, 0, 0}, {16, 3, 3, 3}}, sewer{1.3, {0, 0, 0}, {20, 5}};
  // The polyline is taken by value, so braced point lists can be passed straight in.
  auto run = [&](Polyline pts, const Pen& p) { c.polyline(F(pts), p); };
  run({{240, -20}, {240, 190}}, water);
  run({{320, -20}, {320, 190}}, water);
  run({{225, 190}, {225, -40}}, sewer);
  Point ws = F(242, 120), fs = F(322, 150), ss = F(223, 70);
  c.maskedText("INSTALL 210 LF OF 2\" WATER SERVICE", ws.x + 4, ws.y, 8, Font::Regular, Align::Left, 90);
  c.maskedText("INSTALL 210 LF OF 6\" WATER MAIN (FIRE SERVICE)", fs.x + 4, fs.y - 70, 8, Font::Regular, Align::Left,
               90);
  c.maskedText("INSTALL 230 LF OF 6\" PVC SANITARY LATERAL AT 1.00%", ss.x - 4, ss.y - 60, 8, Font::Regular,
               Align::Left, 90);
  // Both cleanouts sit on the sanitary lateral at x = 225 ft, with their marks right-aligned to
  // the left of each circle.
  for (auto [at, mark] : {std::pair{Point{225, 184}, "CO-1"}, std::pair{Point{225, 60}, "CO-2"}}) {
    Point p = F(at);
    c.circle(p.x, p.y, 4, pens::kHeavy);
    c.text(mark, p.x - 8, p.y + 2, 8, Font::Bold, Align::Right);
  }
  Point fh = F(340, 4), gv = F(320, 0), tap = F(240, -20);
  c.circle(fh.x, fh.y, 5, pens::kHeavy);
  // A branch from the fire line at x = 320 ft, at the hydrant's paper height, ending at the
  // hydrant circle's left edge.
  c.line(F(320, 4).x, fh.y, fh.x - 5, fh.y, pens::kMedium);
  c.maskedText("FIRE HYDRANT ASSEMBLY", fh.x + 10, fh.y + 8, 8, Font::Regular, Align::Left);
  c.box(gv.x - 4, gv.y - 4, gv.x + 4, gv.y + 4, pens::kHeavy);
  c.maskedText("6\" GATE VALVE AND BOX", gv.x + 10, gv.y - 14, 8, Font::Regular, Align::Left);
  c.maskedText("TAP EX. 8\" WATER MAIN", tap.x - 10, tap.y + 10, 7, Font::Regular, Align::Right);
  Point con = F(225, -40);
  c.maskedText("CONNECT TO EX. 8\" SANITARY SEWER", con.x - 10, con.y - 12, 7, Font::Regular, Align::Right);
  Point bld = F(272, 246);
  c.text("PROPOSED BUILDING", bld.x, bld.y + 6, 10, Font::Bold, Align::Center);
  c.text("FFE = 26.50", bld.x, bld.y - 8, 9, Font::Regular, Align::Center);
  Point el = F(334, 260);
  c.box(el.x, el.y - 6, el.x + 14, el.y + 6, pens::kMedium);
  c.text("ELECTRIC METER AND", el.x + 20, el.y + 2, 7);
  c.text("TRANSFORMER PAD", el.x + 20, el.y - 7, 7);

  drawNotes(c, kNotesX, 1640, "UTILITY NOTES",
            {"WATER SERVICE AND FIRE LINE MATERIALS AND INSTALLATION SHALL",
             "\tMEET THE CALLOWAY COUNTY WATER DEPARTMENT STANDARDS.",
             "MAINTAIN 10 FEET HORIZONTAL AND 18 INCHES VERTICAL SEPARATION", "\tBETWEEN WATER AND SANITARY LINES.",
             "SANITARY LATERAL SHALL BE SDR 26 PVC WITH CLEANOUTS AT EVERY", "\tBEND AND AT 100 FEET MAXIMUM SPACING.",
             "STORM DRAINAGE IS SHOWN FOR REFERENCE ONLY; SEE SHEET C-4.0.",
             "FIRE SERVICE SIZE TO BE CONFIRMED BY THE FIRE PROTECTION ENGINEER."});
  double ly = 1420;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX, ly, kNotesX + 70, ly, water);
  legendRow(c, kNotesX, ly + 3, "PROPOSED WATER LINE");
  ly -= 20;
  c.line(kNotesX, ly, kNotesX + 70, ly, sewer);
  legendRow(c, kNotesX, ly + 3, "PROPOSED SANITARY LATERAL");
  ly -= 20;
  c.circle(kNotesX + 35, ly, 4, pens::kHeavy);
  legendRow(c, kNotesX, ly + 3, "CLEANOUT");
  // The bar was carried over from a 1" = 30' base sheet: same length on
  // paper, numbered for thirty feet to the inch.
  scaleAndArrow(c, {0, 15, 30, 60}, 2.4, "1 INCH = 30 FT.");
}

// The erosion control sheet draws the silt fence with its x symbols, the construction entrance,
// inlet protection, washout area and sediment basin, taking the fence length from quantities().
void drawErosionControl(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, false);
  drawImprovements(c, F, Emphasis::Background);
  drawPond(c, F, Emphasis::Background);
  drawContours(c, F, true, pens::kExisting, false);
  Polyline fence = F(siltFenceLine());
  c.polyline(fence, Pen{1.0, {0, 0, 0}, {}});
  // The fence symbol: an x every 30 points along it.
  for (size_t i = 1; i < fence.size(); ++i) {
    Point a = fence[i - 1], b = fence[i];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    for (double t = 15; t < len; t += 30) {
      Point p{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
      c.line(p.x - 3, p.y - 3, p.x + 3, p.y + 3, pens::kMedium);
      c.line(p.x - 3, p.y + 3, p.x + 3, p.y - 3, pens::kMedium);
    }
  }
  Point sf = F(60, 8);
  c.maskedText("INSTALL " + thousands(quantities().siltFenceLF) + " LF OF SILT FENCE", sf.x, sf.y, 8, Font::Regular,
               Align::Left);
  Point ce = F(165, 0);
  // The entrance hatch covers x = 150 to 180 ft, the same 30 ft as the curb cut, from y = -12 to
  // 40.
  c.hatch(F(Polyline{{150, -12}, {180, -12}, {180, 40}, {150, 40}}), 3, 0, pens::kLight);
  c.maskedText("STABILIZED CONSTRUCTION ENTRANCE", ce.x + 40, ce.y - 20, 8, Font::Regular, Align::Left);
  drawLeader(c, {ce.x + 38, ce.y - 17}, {ce.x + 12, ce.y});
  for (const auto& st : s.structures) {
    // Only structures whose mark starts with CB get inlet protection, using the same prefix test
    // as on the grading sheet.
    if (st.mark.rfind("CB", 0) != 0) continue;
    Point q = F(st.at);
    c.box(q.x - 7, q.y - 7, q.x + 7, q.y + 7, pens::kHeavy);
    c.circle(q.x, q.y, 10, pens::kLight);
  }
  Point ip = F(100, 70);
  c.maskedText("INLET PROTECTION (TYP.)", ip.x + 14, ip.y - 16, 8, Font::Regular, Align::Left);
  Point wo = F(355, 318);
  c.box(wo.x - 12, wo.y - 8, wo.x + 12, wo.y + 8, pens::kMedium);
  c.maskedText("CONCRETE WASHOUT AREA", wo.x - 16, wo.y - 3, 7, Font::Regular, Align::Right);
  Point pond = F(105, 255);
  c.maskedText("TEMPORARY SEDIMENT BASIN", pond.x, pond.y + 6, 8);
  c.maskedText("(CONVERT TO POND AT COMPLETION)", pond.x, pond.y - 5, 7);

  drawNotes(
      c, kNotesX, 1640, "EROSION AND SEDIMENT CONTROL NOTES",
      {"INSTALL PERIMETER CONTROLS BEFORE ANY EARTH DISTURBANCE.",
       "INSPECT ALL CONTROLS WEEKLY AND WITHIN 24 HOURS OF A RAINFALL",
       "\tOF ONE HALF INCH OR MORE. REPAIR DEFICIENCIES AT ONCE.",
       "STABILIZE DISTURBED AREAS LEFT IDLE FOR MORE THAN 14 DAYS.", "REMOVE SEDIMENT FROM THE BASIN WHEN HALF FULL.",
       "THE PERMANENT POND SHALL BE CLEANED OF SEDIMENT AND REGRADED", "\tTO THE LINES ON SHEET C-3.1 AT COMPLETION."});
  Point da{kNotesX, 1500};
  c.text("DISTURBED AREA: 3.1 AC", da.x, da.y, 9, Font::Bold);
  double ly = 1440;
  legendTitle(c, kNotesX, ly);
  ly -= 26;
  c.line(kNotesX, ly, kNotesX + 70, ly, Pen{1.0, {0, 0, 0}, {}});
  // The legend sample puts x marks at 10, 35 and 60 points along its 70-point line.
  for (double t = 10; t < 70; t += 25) {
    c.line(kNotesX + t - 3, ly - 3, kNotesX + t + 3, ly + 3, pens::kMedium);
    c.line(kNotesX + t - 3, ly + 3, kNotesX + t + 3, ly - 3, pens::kMedium);
  }
  legendRow(c, kNotesX, ly + 3, "SILT FENCE");
  ly -= 20;
  c.circle(kNotesX + 35, ly, 8, pens::kLight);
  legendRow(c, kNotesX, ly + 3, "INLET PROTECTION");
  standardScale(c);
}

// The landscape sheet draws kept trees with protection fences, removed trees, and new trees marked
// with a dot, then the legend, a plant list counted from the new trees, and the notes.
void drawTreePlan(Canvas& c) {
  const Site& s = site();
  drawLot(c, F);
  drawRoad(c, F, false);
  drawImprovements(c, F, Emphasis::Background);
  drawPond(c, F, Emphasis::Background);
  Pen fence{0.8, {0, 0, 0}, {3, 3}};
  for (size_t i = 0; i < s.existingTrees.size(); ++i) {
    Point p = F(s.existingTrees[i]);
    drawTree(c, p, 12, pens::kMedium, false);
    // A dotted circle of 20 points around each kept tree stands for its protection fence.
    c.circle(p.x, p.y, 20, fence);
  }
  for (const Point& t : s.removedTrees) drawTree(c, F(t), 10, pens::kExisting, true);
  for (const Point& t : s.newTrees) {
    Point p = F(t);
    drawTree(c, p, 10, pens::kHeavy, false);
    c.disc(p.x, p.y, 2, {0, 0, 0});
  }
  // Uses front(), so the site must have at least one existing tree.
  Point tf = F(s.existingTrees.front());
  c.maskedText("TREE PROTECTION FENCE (TYP.)", tf.x + 24, tf.y + 18, 8, Font::Regular, Align::Left);
  Point sod = F(50, 150);
  c.maskedText(thousands(quantities().sodSF) + " SF OF BAHIA SOD", sod.x, sod.y, 8, Font::Regular, Align::Left);

  double ly = 1640;
  legendTitle(c, kNotesX, ly);
  ly -= 28;
  const char* classes[] = {"OAK TREE TO REMAIN", "MAPLE TREE TO REMAIN", "HICKORY TREE TO REMAIN",
                           "PINE TREE TO BE REMOVED", "OAK TREE TO BE REMOVED"};
  // The first three legend classes are trees to remain, in the medium pen; the last two are drawn
  // with the removal flag in the existing pen.
  for (int i = 0; i < 5; ++i) {
    drawTree(c, {kNotesX + 35, ly}, 9, i < 3 ? pens::kMedium : pens::kExisting, i >= 3);
    legendRow(c, kNotesX, ly + 3, classes[i]);
    ly -= 24;
  }
  drawTree(c, {kNotesX + 35, ly}, 9, pens::kHeavy, false);
  legendRow(c, kNotesX, ly + 3, "PROPOSED SHADE TREE");
  ly -= 22;
  c.circle(kNotesX + 35, ly, 9, fence);
  legendRow(c, kNotesX, ly + 3, "TREE PROTECTION FENCE AT DRIP LINE");

  int maples = 0, oaks = 0;
  // Every new tree is counted once, as a maple when y < 100 ft and as an oak otherwise, so the
  // plant-list quantities always add up to the number drawn.
  for (size_t i = 0; i < s.newTrees.size(); ++i) (s.newTrees[i].y < 100 ? maples : oaks)++;
  Table t;
  t.title = "PLANT LIST";
  t.widths = {50, 40, 150, 130, 110};
  t.rows = {{"KEY", "QTY", "BOTANICAL NAME", "COMMON NAME", "SIZE"},
            {"AR", std::to_string(maples), "ACER RUBRUM", "RED MAPLE", "2.5\" CAL., B&B"},
            {"QB", std::to_string(oaks), "QUERCUS BICOLOR", "SWAMP WHITE OAK", "2.5\" CAL., B&B"}};
  drawTable(c, t, kNotesX, 1380);
  drawNotes(
      c, kNotesX, 1250, "LANDSCAPE NOTES",
      {"TREE PROTECTION FENCE SHALL BE IN PLACE BEFORE CLEARING AND", "\tSHALL REMAIN UNTIL FINAL GRADING IS COMPLETE.",
       "NO GRADING, STORAGE OR PARKING WITHIN THE DRIP LINE OF A TREE", "\tTO REMAIN.",
       "ALL DISTURBED LAWN AREAS SHALL BE SODDED.", "PLANTING SHALL BE GUARANTEED FOR ONE YEAR FROM ACCEPTANCE."});
  standardScale(c);
}

}  // namespace example
