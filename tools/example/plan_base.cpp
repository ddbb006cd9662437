/*
 * Draws the shared plan linework in site feet, mapping each point to page points through the
 * PlanFrame it is given. Each routine reads the geometry it needs from site() and chooses pens by
 * emphasis: heavy pens for proposed work, grey existing pens for background. Sheet functions
 * combine these routines in whatever order they need, so later calls draw over earlier ones.
 */
#include "tools/example/plan_base.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace example {

// The lot outline uses the property pen. Each bearing and distance is set just outside its side;
// the east and west labels are turned -90 and 90 degrees so they read along their edges.
void drawLot(Canvas& c, const PlanFrame& f) {
  c.polyline(f(site().lot), pens::kProperty, true);
  Point sw = f(0, 0), se = f(kLotW, 0), ne = f(kLotW, kLotH), nw = f(0, kLotH);
  c.text(
      "N 89\xC2\xB0"
      "42'15\" E  380.00'",
      (nw.x + ne.x) / 2, nw.y + 8, 8, Font::Regular, Align::Center);
  c.text(
      "S 00\xC2\xB0"
      "17'45\" E  330.00'",
      ne.x + 10, (ne.y + se.y) / 2, 8, Font::Regular, Align::Center, -90);
  c.text(
      "N 00\xC2\xB0"
      "17'45\" W  330.00'",
      nw.x - 10, (nw.y + sw.y) / 2, 8, Font::Regular, Align::Center, 90);
  // The south label is moved 200 pt right of the side's midpoint.
  c.text(
      "S 89\xC2\xB0"
      "42'15\" W  380.00'",
      (sw.x + se.x) / 2 + 200, sw.y + 12, 8, Font::Regular, Align::Center);
  Point label = f(180, 318);
  c.text("LOT F", label.x, label.y, 12, Font::Bold, Align::Center);
  c.text("2.88 AC", label.x, label.y - 13, 8, Font::Regular, Align::Center);
  // Neighbouring lots and what stands on them.
  c.line(f(-47, kLotH).x, f(-47, kLotH).y, nw.x, nw.y, pens::kExistingDashed);
  c.line(ne.x, ne.y, f(394, kLotH).x, ne.y, pens::kExistingDashed);
  c.polyline(f(Polyline{{-47, 110}, {-12, 110}, {-12, 250}, {-47, 250}}), pens::kExisting);
  c.polyline(f(Polyline{{-40, 0}, {-40, 110}}), pens::kExisting);
  c.polyline(f(Polyline{{-20, 0}, {-20, 110}}), pens::kExisting);
  Point e = f(-28, 290);
  c.text("LOT E", e.x, e.y + 12, 9, Font::Bold, Align::Center);
  c.text("EXISTING BANK BUILDING", e.x, e.y, 7, Font::Regular, Align::Center);
  c.text("(NOT A PART)", e.x, e.y - 10, 7, Font::Regular, Align::Center);
  Point g = f(390, 200);
  c.text("LOT G  (VACANT)", g.x, g.y, 8, Font::Regular, Align::Center, 90);
}

// Site y = 0 is the lot's front line. Road edges are drawn at 0, -12, -48 and -60 and the
// centreline at -30; the street name sits at -36, just below the centreline.
void drawRoad(Canvas& c, const PlanFrame& f, bool labelUtilities) {
  const double xa = -47, xb = 394;
  auto hline = [&](double y, const Pen& p) { c.line(f(xa, y).x, f(xa, y).y, f(xb, y).x, f(xb, y).y, p); };
  hline(-60, pens::kExisting);
  hline(0, pens::kExisting);
  hline(-12, pens::kExisting);
  hline(-48, pens::kExisting);
  hline(-30, pens::kCentre);
  Point lbl = f(kLotW / 2 + 60, -36);
  c.text("BRAMHOLT ROAD", lbl.x, lbl.y, 12, Font::Bold, Align::Center);
  c.text("(60' PUBLIC RIGHT-OF-WAY)", lbl.x, lbl.y - 12, 8, Font::Regular, Align::Center);
  // Sheets that do not ask for utilities stop here, before the water main and sewer lines at -20
  // and -40 are drawn.
  if (!labelUtilities) return;
  Pen water{0.6, {0.35, 0.35, 0.35}, {14, 3, 2, 3}}, sewer{0.6, {0.35, 0.35, 0.35}, {18, 4}};
  hline(-20, water);
  hline(-40, sewer);
  Point w = f(-40, -20), sw = f(-40, -40);
  c.maskedText("EX. 8\" WATER MAIN", w.x, w.y - 3, 7, Font::Regular, Align::Left);
  c.maskedText("EX. 8\" SANITARY SEWER", sw.x, sw.y - 3, 7, Font::Regular, Align::Left);
}

void drawKeyPlan(Canvas& c) {
  // Taken with its trailing comment, the x origin is set back by half the lot width at 0.4 pt per
  // foot so the lot sits centred under the heading at x = 2448.
  const PlanFrame key{2448 - kLotW / 2 * 0.4, 930, 180};  // 0.4 points per foot
  c.text("KEY PLAN", 2448, 1098, 8, Font::Bold, Align::Center);
  c.polyline(key(Polyline{{-40, -30}, {420, -30}}), pens::kMedium);
  c.polyline(key(site().lot), pens::kMedium, true);
  c.fillPolygon(key(site().building), Color::gray(0.6));
  c.fillPolygon(key(site().pondTop), Color::gray(0.8));
  c.polyline(key(site().pavement), pens::kLight, true);
  c.text("BRAMHOLT ROAD", 2448, key(0, -30).y - 10, 6, Font::Regular, Align::Center);
}

// On Proposed, the building is filled first so its outline draws over the fill; on Background,
// every outline uses the grey existing pen.
void drawImprovements(Canvas& c, const PlanFrame& f, Emphasis e) {
  const Site& s = site();
  const Pen& edge = e == Emphasis::Proposed ? pens::kHeavy : pens::kExisting;
  const Pen& thin = e == Emphasis::Proposed ? pens::kMedium : pens::kExisting;
  if (e == Emphasis::Proposed) c.fillPolygon(f(s.building), Color::gray(0.86));
  c.polyline(f(s.building), e == Emphasis::Proposed ? pens::kBorder : pens::kExisting, true);
  // Pavement outline with the entrance cut in, curb drawn as a double line.
  Polyline outline{{150, -12}, {150, 30},  {40, 30},  {40, 110}, {200, 110},
                   {200, 178}, {340, 178}, {340, 30}, {180, 30}, {180, -12}};
  c.polyline(f(outline), edge);
  c.polyline(f(s.curb), thin);
  c.polyline(f(s.frontWalk), thin, true);
  c.polyline(f(s.publicWalk), thin, true);
  // Dumpster pad and loading area behind the building.
  c.polyline(f(Polyline{{300, 300}, {330, 300}, {330, 318}, {300, 318}}), thin, true);
}

void drawStalls(Canvas& c, const PlanFrame& f, const Pen& p) {
  const Site& s = site();
  for (const Polyline& st : s.stalls) c.polyline(f(st), p);
  for (Point a : s.adaStalls) {
    c.polyline(f(Polyline{{a.x, a.y}, {a.x, a.y + 18}}), p);
    c.polyline(f(Polyline{{a.x + 9, a.y}, {a.x + 9, a.y + 18}}), p);
    // Access aisle hatching.
    c.hatch(f(Polyline{{a.x + 9, a.y}, {a.x + 14, a.y}, {a.x + 14, a.y + 18}, {a.x + 9, a.y + 18}}), 4, 45,
            pens::kLight);
  }
}

// The normal-water area is filled first so the outlines that follow are drawn over it.
void drawPond(Canvas& c, const PlanFrame& f, Emphasis e) {
  const Site& s = site();
  if (e == Emphasis::Proposed) {
    c.fillPolygon(f(s.pondNwl), {0.85, 0.9, 0.95});
    c.polyline(f(s.pondTop), pens::kHeavy, true);
    c.polyline(f(s.pondNwl), Pen{0.5, {0.2, 0.35, 0.55}, {10, 3}}, true);
    c.polyline(f(s.pondBottom), pens::kMedium, true);
  } else {
    c.polyline(f(s.pondTop), pens::kExisting, true);
  }
}

void drawContours(Canvas& c, const PlanFrame& f, bool proposed, const Pen& p, bool labelled) {
  // Levels 18 to 29 are drawn one foot apart; levels 20 and 25 are index contours at 1.8 times the
  // pen width.
  for (int level = 18; level <= 29; ++level) {
    auto lines = contourLines(proposed, level, -40, -62, 392, kLotH + 8, 4);
    bool index = level % 5 == 0;
    Pen pen = p;
    if (index) pen.width *= 1.8;
    for (const Polyline& pl : lines) {
      // Fragments shorter than 25 ft in site units are dropped.
      if (polylineLength(pl) < 25) continue;
      Polyline paper = f(pl);
      c.polyline(paper, pen);
      // Labels go only on lines of at least 12 points and 200 pt on paper, so paper[k + 1] always
      // exists.
      if (!labelled || paper.size() < 12 || polylineLength(paper) < 200) continue;
      // One label per line, a third of the way along, turned with the line
      // and kept upright.
      size_t k = paper.size() / 3;
      Point a = paper[k], b = paper[k + 1];
      double ang = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
      // The angle is folded into -90 to 90 degrees so the label never reads upside down; a segment
      // heading 150 degrees gives a -30 degree label.
      if (ang > 90) ang -= 180;
      if (ang < -90) ang += 180;
      c.maskedText(std::to_string(level), a.x, a.y - 3, 7.5, index ? Font::Bold : Font::Regular, Align::Center, ang);
    }
  }
}

void drawPipes(Canvas& c, const PlanFrame& f, const Pen& p) {
  const Site& s = site();
  // "EX-MH" resolves to the existing manhole; any other mark is looked up among the structures.
  auto pos = [&](const std::string& m) {
    if (m == "EX-MH") return s.existingMh;
    for (const auto& st : s.structures)
      if (st.mark == m) return st.at;
    return Point{};
  };
  for (const Pipe& pipe : s.pipes) {
    Point a = f(pos(pipe.from)), b = f(pos(pipe.to));
    Pen pp = p;
    // Pipe width scales with diameter against 15 inches: a 24-inch pipe draws at 1.6 times the pen
    // width.
    pp.width = p.width * (pipe.diameterIn / 15.0);
    c.line(a.x, a.y, b.x, b.y, pp);
  }
}

void drawStructureSymbols(Canvas& c, const PlanFrame& f, const Pen& p) {
  for (const auto& st : site().structures) {
    Point q = f(st.at);
    // Symbols are chosen by mark prefix: CB draws a hatched 10 pt square, EW a trapezoid, OCS a
    // square with a cross, and any other mark a double circle.
    if (st.mark.rfind("CB", 0) == 0) {
      c.box(q.x - 5, q.y - 5, q.x + 5, q.y + 5, p);
      c.hatch({{q.x - 5, q.y - 5}, {q.x + 5, q.y - 5}, {q.x + 5, q.y + 5}, {q.x - 5, q.y + 5}}, 2.5, 0, pens::kLight);
    } else if (st.mark.rfind("EW", 0) == 0) {
      c.polyline({{q.x - 6, q.y - 6}, {q.x + 6, q.y - 6}, {q.x + 9, q.y + 6}, {q.x - 9, q.y + 6}}, p, true);
    } else if (st.mark.rfind("OCS", 0) == 0) {
      c.box(q.x - 7, q.y - 7, q.x + 7, q.y + 7, p);
      c.line(q.x - 7, q.y - 7, q.x + 7, q.y + 7, p);
      c.line(q.x - 7, q.y + 7, q.x + 7, q.y - 7, p);
    } else {
      c.circle(q.x, q.y, 7, p);
      c.circle(q.x, q.y, 3, pens::kLight);
    }
  }
  // The existing manhole is drawn last in the grey pen, whatever pen the caller passed.
  Point ex = f(site().existingMh);
  c.circle(ex.x, ex.y, 7, pens::kExisting);
}

void drawTree(Canvas& c, Point at, double radius, const Pen& p, bool removed) {
  // A canopy outline with lobes, as landscape blocks draw it.
  std::vector<Point> pts;
  for (int i = 0; i < 36; ++i) {
    double t = 2 * std::numbers::pi * i / 36;
    // Seven lobes: the radius varies between 0.76 and 1.0 of `radius` over the 36 points.
    double r = radius * (0.88 + 0.12 * std::cos(7 * t));
    pts.push_back({at.x + r * std::cos(t), at.y + r * std::sin(t)});
  }
  c.polyline(pts, p, true);
  c.circle(at.x, at.y, 1.2, pens::kLight);
  if (removed) {
    double d = radius * 0.7;
    c.line(at.x - d, at.y - d, at.x + d, at.y + d, pens::kMedium);
    c.line(at.x - d, at.y + d, at.x + d, at.y - d, pens::kMedium);
  }
}

void drawLeader(Canvas& c, Point from, Point to) {
  c.line(from.x, from.y, to.x, to.y, pens::kLight);
  // The arrowhead is a filled triangle whose sides run 6 pt back from the tip at 0.35 rad either
  // side of the leader's direction.
  double a = std::atan2(to.y - from.y, to.x - from.x), l = 6, w = 0.35;
  c.fillPolygon({to,
                 {to.x - l * std::cos(a - w), to.y - l * std::sin(a - w)},
                 {to.x - l * std::cos(a + w), to.y - l * std::sin(a + w)}},
                {0, 0, 0});
}

// The heading is underlined to its own measured width. Notes start 22 pt below it and step down 12
// pt per line; only lines without a leading tab take the next number, while tab lines are indented
// 18 pt under the previous note.
void drawNotes(Canvas& c, double x, double y, const std::string& heading, const std::vector<std::string>& notes) {
  c.text(heading, x, y, 11, Font::Bold);
  c.line(x, y - 4, x + textWidth(heading, Font::Bold, 11), y - 4, pens::kLight);
  y -= 22;
  int n = 1;
  for (const std::string& note : notes) {
    // Notes are pre-wrapped: lines after the first start with a tab.
    if (note.rfind("\t", 0) == 0) {
      c.text(note.substr(1), x + 18, y, 8.5);
    } else {
      c.text(std::to_string(n++) + ".", x, y, 8.5);
      c.text(note, x + 18, y, 8.5);
    }
    y -= 12;
  }
}

}  // namespace example
