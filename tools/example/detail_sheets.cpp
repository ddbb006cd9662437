// The construction details sheet (vector, printed on a sheet the page turns)
// and the scanned structure details sheet (a raster with no text).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "tools/example/sheets.h"

namespace example {

namespace {

// Draws a detail's caption centred on cx. It places the bold title, an underline 4 points below
// the baseline that spans exactly the title's measured width, a numbered ring whose centre sits 22
// points left of the title's start, and N.T.S. 16 points lower. The ring and its digit share one
// x, so the digit is centred; the ring is raised 4 points to surround the glyph.
void detailTitle(Canvas& c, double cx, double y, int n, const std::string& title) {
  c.circle(cx - textWidth(title, Font::Bold, 12) / 2 - 22, y + 4, 13, pens::kMedium);
  c.text(std::to_string(n), cx - textWidth(title, Font::Bold, 12) / 2 - 22, y, 11, Font::Bold, Align::Center);
  c.text(title, cx, y, 12, Font::Bold, Align::Center);
  c.line(cx - textWidth(title, Font::Bold, 12) / 2, y - 4, cx + textWidth(title, Font::Bold, 12) / 2, y - 4,
         pens::kMedium);
  c.text("N.T.S.", cx, y - 16, 8, Font::Regular, Align::Center);
}

// Stacks labelled layers downward from y, with the first pair as the top layer; each pair is a
// thickness in points and a label. Each box is hatched at 45 degrees when thicker than 20 points
// and at 135 otherwise, with a leader and label at mid-height to the right. Starting at 1500 with
// 12, 18, 36 and 30, the layers end at 1488, 1470, 1434 and 1404.
void layers(Canvas& c, double x, double y, double w, const std::vector<std::pair<double, std::string>>& ls) {
  for (const auto& [h, label] : ls) {
    c.box(x, y - h, x + w, y, pens::kMedium);
    c.hatch({{x, y - h}, {x + w, y - h}, {x + w, y}, {x, y}}, 6, h > 20 ? 45 : 135, pens::kLight);
    c.text(label, x + w + 16, y - h / 2 - 3, 8);
    c.line(x + w + 2, y - h / 2, x + w + 14, y - h / 2, pens::kLight);
    y -= h;
  }
}

}  // namespace

// Here y grows upward, so each drawing sits above its caption. The caption's centre comes from
// colX and its baseline from rowY, so moving a detail means moving both its geometry and that
// index pair.
void drawConstructionDetails(Canvas& c) {
  // Six details in a three by two grid.
  const double colX[] = {480, 1200, 1900}, rowY[] = {1000, 180};
  // 1: pavement section.
  layers(c, 200, 1500, 380,
         {{12, "1.5\" ASPHALT SURFACE COURSE, TYPE 1"},
          {18, "2\" ASPHALT INTERMEDIATE COURSE"},
          {36, "8\" AGGREGATE BASE, ITEM 304"},
          {30, "COMPACTED SUBGRADE, 98% STD. PROCTOR"}});
  detailTitle(c, colX[0], rowY[0], 1, "STANDARD DUTY ASPHALT PAVEMENT");
  // 2: curb.
  c.polyline({{1050, 1300}, {1050, 1480}, {1130, 1480}, {1150, 1400}, {1300, 1390}, {1300, 1300}}, pens::kHeavy, true);
  // Hatches the same six points that were just stroked, so the clip matches the curb profile;
  // editing one list without the other puts hatching off the outline.
  c.hatch({{1050, 1300}, {1050, 1480}, {1130, 1480}, {1150, 1400}, {1300, 1390}, {1300, 1300}}, 8, 45, pens::kLight);
  c.text("6\"", 1160, 1440, 8);
  c.text("18\"", 1040, 1390, 8, Font::Regular, Align::Right);
  c.text("CLASS C CONCRETE", 1320, 1360, 8);
  c.text("#4 BAR, CONTINUOUS", 1320, 1346, 8);
  detailTitle(c, colX[1], rowY[0], 2, "TYPE D CURB AND GUTTER");
  // 3: silt fence.
  c.line(1800, 1300, 2060, 1300, pens::kMedium);
  // The stake is one thick stroke with a pen built inline: width 4, black, third field left empty.
  c.line(1900, 1260, 1900, 1500, Pen{4, {0, 0, 0}, {}});
  c.polyline({{1905, 1480}, {1915, 1480}, {1915, 1290}, {1960, 1270}}, pens::kHeavy);
  c.text("2\" X 2\" HARDWOOD STAKE", 1930, 1470, 8);
  c.text("GEOTEXTILE FABRIC", 1930, 1420, 8);
  c.text("FLOW", 1840, 1330, 8);
  c.text("BURY 6\" MIN.", 1970, 1275, 8);
  detailTitle(c, colX[2], rowY[0], 3, "SILT FENCE");
  // 4: construction entrance.
  c.box(220, 300, 720, 520, pens::kHeavy);
  c.hatch({{220, 300}, {720, 300}, {720, 520}, {220, 520}}, 10, 60, pens::kLight);
  c.text("2\" - 3\" CRUSHED STONE, 6\" THICK", 470, 540, 8, Font::Regular, Align::Center);
  c.text("50' MIN.", 470, 285, 8, Font::Regular, Align::Center);
  c.text("FILTER FABRIC UNDER STONE", 740, 410, 8);
  detailTitle(c, colX[0], rowY[1], 4, "STABILIZED CONSTRUCTION ENTRANCE");
  // 5: accessible parking sign.
  c.line(1200, 300, 1200, 660, Pen{3, {0, 0, 0}, {}});
  c.box(1150, 560, 1250, 700, pens::kHeavy);
  c.text("RESERVED", 1200, 670, 10, Font::Bold, Align::Center);
  c.text("PARKING", 1200, 655, 10, Font::Bold, Align::Center);
  c.circle(1200, 610, 22, pens::kMedium);
  c.text("12\" X 18\"", 1270, 630, 8);
  c.text("60\" MIN. TO BOTTOM OF SIGN", 1270, 480, 8);
  // Ground line at the foot of the post.
  c.line(1120, 300, 1280, 300, pens::kMedium);
  detailTitle(c, colX[1], rowY[1], 5, "ACCESSIBLE PARKING SIGN");
  // 6: pipe bedding.
  c.box(1760, 300, 2040, 640, pens::kMedium);
  c.circle(1900, 400, 60, pens::kHeavy);
  // Two concentric circles 8 points apart form the pipe wall.
  c.circle(1900, 400, 52, pens::kMedium);
  c.hatch({{1760, 300}, {2040, 300}, {2040, 470}, {1760, 470}}, 7, 45, pens::kLight);
  c.text("COMPACTED GRANULAR BACKFILL", 2050, 440, 8);
  c.text("6\" BEDDING, #57 STONE", 2050, 310, 8);
  c.text("SELECT BACKFILL", 2050, 560, 8);
  detailTitle(c, colX[2], rowY[1], 6, "STORM PIPE BEDDING AND BACKFILL");
  c.text("NOTE: ALL DETAILS ARE NOT TO SCALE.", 200, 110, 9, Font::Bold);
}

// A scan of a paper sheet of structure details: drawn at the raster's own
// resolution, then skewed slightly, greyed and sprinkled with noise.
std::vector<unsigned char> scannedDetailSheet(int w, int h) {
  // Ink coverage per pixel, row-major, from 0 for paper to 1 for full ink; the drawing lambdas
  // write here and the later passes read it.
  std::vector<float> ink(size_t(w) * h, 0.f);
  // One factor taken from the width alone: w = 2592 gives one pixel per point, 5184 gives two. A
  // height out of the sheet's proportion therefore crops or pads the drawing rather than
  // stretching it.
  const double s = w / 2592.0;  // pixels per point
  auto dot = [&](double x, double y, float v) {
    int ix = int(x), iy = int(y);
    // Points off the raster are dropped, and overlaps keep the larger value, so crossing strokes
    // never get darker than either one.
    if (ix >= 0 && iy >= 0 && ix < w && iy < h) ink[size_t(iy) * w + ix] = std::max(ink[size_t(iy) * w + ix], v);
  };
  // Lines in sheet points, y downwards.
  auto line = [&](double x0, double y0, double x1, double y1, double width) {
    // Samples the segment every half pixel of its length, with at least one step, and stamps a
    // square of half-pixel-spaced dots at each sample. The square's half side is half the stroke
    // width in pixels but never below half a pixel, so hairlines still mark.
    double len = std::hypot(x1 - x0, y1 - y0) * s;
    int steps = std::max(1, int(len * 2));
    double r = std::max(0.5, width * s / 2);
    for (int i = 0; i <= steps; ++i) {
      double px = (x0 + (x1 - x0) * i / steps) * s, py = (y0 + (y1 - y0) * i / steps) * s;
      for (double dy = -r; dy <= r; dy += 0.5)
        for (double dx = -r; dx <= r; dx += 0.5) dot(px + dx, py + dy, 1.f);
    }
  };
  auto rect = [&](double x0, double y0, double x1, double y1, double width) {
    line(x0, y0, x1, y0, width);
    line(x1, y0, x1, y1, width);
    line(x1, y1, x0, y1, width);
    line(x0, y1, x0, y0, width);
  };
  auto circle = [&](double cx, double cy, double r, double width) {
    // The circle is 96 chords, each stroked at the given width.
    for (int i = 0; i < 96; ++i) {
      double a = 2 * std::numbers::pi * i / 96, b = 2 * std::numbers::pi * (i + 1) / 96;
      line(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b), width);
    }
  };
  // Text through stb's vector font: quads of unit cells, scaled.
  auto text = [&](const char* str, double x, double y, double size) {
    // The buffer is static, so every call of text shares it.
    static char buf[200000];
    // The string is laid out at the origin, so the quad coordinates are font units relative to its
    // top-left and are offset afterwards.
    int quads = stb_easy_font_print(0, 0, const_cast<char*>(str), nullptr, buf, sizeof buf);
    double k = size / 7.0 * s;  // the font's capitals are about 7 units high
    const float* v = reinterpret_cast<const float*>(buf);
    for (int q = 0; q < quads; ++q) {
      const float* p = v + q * 16;  // four vertices of x, y, z, colour
      // Vertices 0 and 2 are opposite corners of each axis-aligned quad, so their min and max give
      // the cell, which is filled at half-pixel steps with ink slightly lighter than lines.
      double qx0 = std::min(p[0], p[8]), qx1 = std::max(p[0], p[8]);
      double qy0 = std::min(p[1], p[9]), qy1 = std::max(p[1], p[9]);
      for (double yy = qy0 * k; yy < qy1 * k; yy += 0.5)
        for (double xx = qx0 * k; xx < qx1 * k; xx += 0.5) dot(x * s + xx, y * s + yy, 0.95f);
    }
  };

  // Border and title strip, as on every sheet of the set.
  rect(108, 36, 2556, 1692, 2);
  // Splits the drawing field from the title strip; the strip's labels all sit between this line
  // and the border at 2556.
  line(2340, 36, 2340, 1692, 2);
  text("HALVERSEN & COLE", 2358, 70, 12);
  text("CIVIL ENGINEERS", 2380, 96, 9);
  text("BRAMHOLT LOT F", 2370, 430, 14);
  text("COMMERCIAL SITE DEVELOPMENT", 2352, 455, 8);
  line(2340, 1588, 2556, 1588, 1);
  text("STORM STRUCTURE", 2356, 1500, 14);
  text("DETAILS", 2410, 1525, 14);
  text("C-8.1", 2390, 1610, 30);
  text("SHEET 14 OF 14", 2400, 1670, 8);
  text("SCALE: N.T.S.", 2360, 1460, 9);

  // Detail 1: catch basin, plan and section.
  rect(260, 260, 560, 560, 3);
  rect(300, 300, 520, 520, 1.5);
  // Grate bars every 16 points; the last falls at 496, since 512 fails the bound.
  for (double x = 320; x < 510; x += 16) line(x, 310, x, 510, 1.2);
  text("24\" X 36\" GRATE", 600, 300, 10);
  text("PRECAST BOX", 600, 330, 10);
  rect(250, 700, 570, 1100, 3);
  rect(280, 730, 540, 1070, 1.2);
  line(180, 980, 280, 980, 3);
  // The outlet is drawn 20 points lower on the sheet than the inlet.
  line(540, 1000, 680, 1000, 3);
  text("15\" RCP", 560, 980, 9);
  text("6\" PRECAST BASE SLAB", 600, 1120, 9);
  text("1  TYPE C CATCH BASIN", 250, 1220, 16);
  text("N.T.S.", 330, 1250, 10);
  // Detail 2: manhole section.
  circle(1050, 400, 150, 3);
  circle(1050, 400, 110, 1.5);
  rect(930, 650, 1170, 1100, 3);
  line(930, 650, 990, 560, 3);
  line(1170, 650, 1110, 560, 3);
  rect(990, 540, 1110, 560, 2);
  // Ten manhole steps, 40 points apart from 700 to 1060.
  for (double y = 700; y < 1080; y += 40) line(1000, y, 1020, y, 2);
  text("48\" DIA. PRECAST MANHOLE", 1200, 800, 10);
  text("STEPS AT 16\" O.C.", 1200, 830, 10);
  text("2  STORM MANHOLE", 940, 1220, 16);
  text("N.T.S.", 1000, 1250, 10);
  // Detail 3: outlet control structure with weir.
  rect(1500, 500, 1900, 1100, 3);
  rect(1540, 540, 1860, 1060, 1.2);
  rect(1620, 640, 1780, 720, 2);
  line(1400, 980, 1500, 980, 3);
  line(1900, 1010, 2050, 1010, 3);
  text("WEIR CREST EL. 23.10", 1560, 620, 10);
  text("3\" ORIFICE AT NWL", 1560, 760, 10);
  text("TRASH RACK", 1560, 460, 10);
  text("3  OUTLET CONTROL STRUCTURE", 1500, 1220, 16);
  text("N.T.S.", 1620, 1250, 10);
  text("ALL STRUCTURES PRECAST CONCRETE PER ASTM C478", 260, 1450, 11);

  // Toner spreads: soften the ink with a 3 x 3 box.
  std::vector<float> soft(ink.size(), 0.f);
  // The box needs every neighbour, so the one-pixel outer ring is skipped and stays 0.
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      float sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += ink[size_t(y + dy) * w + x + dx];
      // Scaling by 1.6 and capping at 1 keeps solid ink at 1, turns a lone inked pixel into about
      // 0.18, and leaves a soft ramp at edges.
      soft[size_t(y) * w + x] = std::min(1.f, sum / 9 * 1.6f);
    }
  ink.swap(soft);

  // The scan: a slight skew, paper tone, toner noise, a darker edge.
  uint32_t state = 0x5CA11EDu;
  // Linear congruential generator with a fixed starting state, so each call of this function
  // produces identical noise; the top 24 bits are scaled into [0, 1).
  auto rnd = [&]() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 24);
  };
  std::vector<unsigned char> out(size_t(w) * h);
  const double skew = 0.0035;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each pixel reads ink from a spot offset by 0.0035 times its distance from the centre
      // lines, in opposite senses for x and y, which approximates a small rotation about the
      // centre. At y = 0 on a 2000-pixel-high raster, x shifts by 3.5 pixels.
      int sx = int(x + skew * (y - h / 2)), sy = int(y - skew * (x - w / 2));
      // Sources off the raster read as bare paper.
      float v = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? ink[size_t(sy) * w + sx] : 0.f;
      // 236 at the centre column, darkening with the fourth power of horizontal distance to 226 at
      // the left and right edges.
      double paper = 236 - 10 * std::pow(std::abs(x - w / 2.0) / (w / 2.0), 4);
      // Blends paper toward a toner grey of 28 by coverage and adds uniform noise of plus or minus
      // 9.
      double g = paper * (1 - v) + 28 * v + (rnd() - 0.5) * 18;
      // About 8 pixels in 10000 are forced to 60 whatever lies beneath.
      if (rnd() < 0.0008) g = 60;  // dust
      // Noise can push past 0 or 255, hence the clamp.
      out[size_t(y) * w + x] = (unsigned char)std::clamp(g, 0.0, 255.0);
    }
  }
  // One grey byte per pixel, row-major, w by h.
  return out;
}

}  // namespace example
