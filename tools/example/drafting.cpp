/*
 * Canvas methods draw stroked and filled primitives, hatching clipped to a polygon, and text
 * placed by measured width. The free functions compose these into the sheet frame, a graphic
 * scale, a north arrow and tables. Text goes through winAnsi both to be measured and to be drawn,
 * so alignment uses the same single-byte codes as the printed glyphs. Every stroking method sets
 * its pen first, fills set only a fill colour, and text always resets the fill to black. The y
 * axis grows upward, so layouts step y downward for each new line or row.
 */
#include "tools/example/drafting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/example/font_widths.h"

namespace example {

namespace {
// Used wherever a byte's table entry is 0; at size 10 it adds 6.67 points.
constexpr double kAverageCap = 667;  // fallback width for codes without metrics
const Color kWhite{1, 1, 1};
}  // namespace

// Converts UTF-8 to single bytes. ASCII passes through, and two-byte sequences led by 0xC2 or 0xC3
// become one byte. Any other non-ASCII sequence becomes one '?' after its continuation bytes are
// skipped. For example é, bytes C3 A9, becomes A9 + 40 = E9. A lead byte at the end of the string,
// or a stray continuation byte, also yields '?'.
std::string winAnsi(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out += char(c);
    } else if (c == 0xC2 && i + 1 < s.size()) {
      out += s[++i];  // U+0080..U+00BF map to the same WinAnsi codes
    } else if (c == 0xC3 && i + 1 < s.size()) {
      out += char((unsigned char)s[++i] + 0x40);  // U+00C0..U+00FF likewise
    } else {
      while (i + 1 < s.size() && ((unsigned char)s[i + 1] & 0xC0) == 0x80) ++i;
      out += '?';
    }
  }
  return out;
}

// Sums the per-byte widths, in thousandths of the size, after the same conversion that text output
// uses; a width of 556 at size 12 adds 6.672 points, and an empty string measures 0.
double textWidth(std::string_view utf8, Font font, double size) {
  const auto& widths = font == Font::Bold ? kHelveticaBold : kHelvetica;
  double w = 0;
  for (unsigned char c : winAnsi(utf8)) w += widths[c] ? widths[c] : kAverageCap;
  return w * size / 1000;
}

// Width, stroke colour and dash are applied together, so each shape that calls this draws with its
// own Pen, not the previous shape's.
void Canvas::pen(const Pen& p) { g_.lineWidth(p.width).strokeColor(p.color).dash(p.dash); }

void Canvas::line(double x1, double y1, double x2, double y2, const Pen& p) {
  pen(p);
  g_.moveTo(x1, y1).lineTo(x2, y2).stroke();
}

void Canvas::polyline(const std::vector<Point>& pts, const Pen& p, bool closed) {
  // Fewer than two points draw nothing and leave the pen unchanged.
  if (pts.size() < 2) return;
  pen(p);
  g_.polyline(pts, closed);
  closed ? g_.closeStroke() : g_.stroke();
}

void Canvas::box(double x0, double y0, double x1, double y1, const Pen& p) {
  pen(p);
  // Converts two corners to the origin-and-size form that rect takes.
  g_.rect(x0, y0, x1 - x0, y1 - y0).stroke();
}

void Canvas::fillBox(double x0, double y0, double x1, double y1, Color c) {
  g_.fillColor(c).rect(x0, y0, x1 - x0, y1 - y0).fill();
}

void Canvas::fillPolygon(const std::vector<Point>& pts, Color c) {
  // Fewer than three points draw nothing.
  if (pts.size() < 3) return;
  g_.fillColor(c).polyline(pts, true).fill();
}

void Canvas::circle(double cx, double cy, double r, const Pen& p) {
  pen(p);
  g_.circle(cx, cy, r).stroke();
}

void Canvas::disc(double cx, double cy, double r, Color c) { g_.fillColor(c).circle(cx, cy, r).fill(); }

// Lines at angleDeg, spacing apart, are stepped along the perpendicular through the bounding box's
// centre. Each runs reach either way, half the box diagonal plus one spacing, so every line spans
// the box at any angle. A 380 by 12 box at spacing 6 gives a reach of about 196. Fewer than three
// points draw nothing.
void Canvas::hatch(const std::vector<Point>& pts, double spacing, double angleDeg, const Pen& p) {
  if (pts.size() < 3) return;
  double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const Point& q : pts) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  // The clip sits between save and restore, so it ends with this call; all lines are stroked
  // together before restore.
  g_.save().polyline(pts, true).clip();
  pen(p);
  double a = angleDeg * std::numbers::pi / 180, dx = std::cos(a), dy = std::sin(a);
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, reach = std::hypot(x1 - x0, y1 - y0) / 2 + spacing;
  for (double t = -reach; t <= reach; t += spacing) {
    double px = cx - dy * t, py = cy + dx * t;
    g_.moveTo(px - dx * reach, py - dy * reach).lineTo(px + dx * reach, py + dy * reach);
  }
  g_.stroke().restore();
}

// The anchor moves back along the rotated baseline by 0, half or all of the measured width for
// left, centre or right alignment; a 100-point string centred at x = 500, unrotated, starts at
// 450.
void Canvas::text(std::string_view utf8, double x, double y, double size, Font font, Align align, double angleDeg) {
  double w = textWidth(utf8, font, size);
  double shift = align == Align::Left ? 0 : align == Align::Center ? w / 2 : w;
  double a = angleDeg * std::numbers::pi / 180;
  x -= shift * std::cos(a);
  y -= shift * std::sin(a);
  g_.fillColor({0, 0, 0});
  g_.text(font == Font::Bold ? kBoldFont : kRegularFont, size, x, y, winAnsi(utf8), angleDeg);
}

// Paints a white rectangle, then the text over it. The rectangle is laid out in a frame rotated by
// angleDeg with its origin at the text's start. It runs 0.15 of the size past each end and from
// 0.3 of the size below the baseline to 0.95 above it.
void Canvas::maskedText(std::string_view utf8, double x, double y, double size, Font font, Align align,
                        double angleDeg) {
  double w = textWidth(utf8, font, size);
  double shift = align == Align::Left ? 0 : align == Align::Center ? w / 2 : w;
  double a = angleDeg * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
  double ox = x - shift * ca, oy = y - shift * sa;
  g_.save().transform(ca, sa, -sa, ca, ox, oy).fillColor(kWhite);
  // Restoring before text matters: text measures and rotates again from the original x and y, so
  // keeping the transform would rotate twice.
  g_.rect(-size * 0.15, -size * 0.3, w + size * 0.3, size * 1.25).fill().restore();
  text(utf8, x, y, size, font, align, angleDeg);
}

// Lines go downward one leading apart; an empty string prints nothing but still takes its line.
void Canvas::paragraph(const std::vector<std::string>& lines, double x, double y, double size, double leading,
                       Font font) {
  for (const std::string& l : lines) {
    if (!l.empty()) text(l, x, y, size, font);
    y -= leading;
  }
}

// Draws the trim line, the border and the title strip from kDrawX1 to the border, with text
// centred on cx. The upper blocks follow a running y that each block lowers by fixed steps, so
// adding a line there shifts everything below. The lower blocks sit at fixed heights. Only the
// scale, sheet title, number and sheet counts come from tb.
void drawSheetFrame(Canvas& c, const TitleBlock& tb) {
  // Trim line, border, and the title strip.
  c.box(18, 18, kSheetW - 18, kSheetH - 18, pens::kLight);
  c.box(kDrawX0, kDrawY0, kSheetW - 36, kDrawY1, pens::kBorder);
  const double x0 = kDrawX1, x1 = kSheetW - 36, cx = (x0 + x1) / 2;
  c.line(x0, kDrawY0, x0, kDrawY1, pens::kBorder);

  // Engineer of record.
  double y = kDrawY1 - 40;
  c.text("HALVERSEN & COLE", cx, y, 15, Font::Bold, Align::Center);
  c.text("CIVIL ENGINEERS  |  SURVEYORS", cx, y - 16, 8, Font::Regular, Align::Center);
  c.text("410 MERCER STREET, SUITE 200", cx, y - 30, 7.5, Font::Regular, Align::Center);
  c.text("CALLOWAY, OH 43952   (740) 555-0148", cx, y - 41, 7.5, Font::Regular, Align::Center);
  c.line(x0, y - 56, x1, y - 56, pens::kMedium);

  // Revisions.
  y -= 74;
  c.text("REVISIONS", cx, y, 8, Font::Bold, Align::Center);
  // Column positions for the four revision fields, in the same order as each row's entries.
  const double rx[] = {x0 + 6, x0 + 30, x0 + 88, x1 - 22};
  y -= 16;
  c.text("REV", rx[0], y, 6.5, Font::Bold);
  c.text("DATE", rx[1], y, 6.5, Font::Bold);
  c.text("DESCRIPTION", rx[2], y, 6.5, Font::Bold);
  c.text("BY", rx[3], y, 6.5, Font::Bold);
  c.line(x0, y - 4, x1, y - 4, pens::kLight);
  const char* revs[][4] = {{"1", "04/20/2026", "COUNTY REVIEW", "JRH"},
                           {"2", "05/11/2026", "ISSUED FOR PERMIT", "JRH"}};
  for (const auto& r : revs) {
    y -= 13;
    for (int k = 0; k < 4; ++k) c.text(r[k], rx[k], y, 6.5);
    c.line(x0, y - 4, x1, y - 4, pens::kLight);
  }
  // Two more ruled rows are left blank below the filled ones.
  for (int k = 0; k < 2; ++k) {
    y -= 13;
    c.line(x0, y - 4, x1, y - 4, pens::kLight);
  }
  c.line(x0, y - 12, x1, y - 12, pens::kMedium);

  // Seal.
  y -= 110;
  c.circle(cx, y, 78, pens::kLight);
  c.circle(cx, y, 72, pens::kLight);
  c.text("STATE OF OHIO", cx, y + 44, 7, Font::Bold, Align::Center);
  c.text("MARGARET L. COLE", cx, y + 6, 8, Font::Bold, Align::Center);
  c.text("E-71284", cx, y - 8, 7, Font::Regular, Align::Center);
  c.text("PROFESSIONAL ENGINEER", cx, y - 48, 6.5, Font::Regular, Align::Center);
  y -= 96;
  c.line(x0, y, x1, y, pens::kMedium);

  // Project.
  y -= 30;
  c.text("BRAMHOLT LOT F", cx, y, 15, Font::Bold, Align::Center);
  c.text("COMMERCIAL SITE DEVELOPMENT", cx, y - 16, 8, Font::Regular, Align::Center);
  c.text("4180 BRAMHOLT ROAD", cx, y - 28, 7.5, Font::Regular, Align::Center);
  c.text("CALLOWAY COUNTY, OHIO", cx, y - 39, 7.5, Font::Regular, Align::Center);
  c.text("PREPARED FOR: ARDEN RETAIL PARTNERS, LLC", cx, y - 52, 6.5, Font::Regular, Align::Center);
  y -= 66;
  c.line(x0, y, x1, y, pens::kMedium);

  // Project data: label and value on one line each.
  const std::pair<const char*, std::string> data[] = {
      {"PROJECT NO.:", "24-117"}, {"DATE:", "03/02/2026"}, {"DRAWN BY:", "JRH"}, {"CHECKED BY:", "MLC"}};
  for (const auto& [label, value] : data) {
    y -= 15;
    c.text(label, x0 + 10, y, 8, Font::Bold);
    c.text(value, x0 + 92, y, 8);
  }
  y -= 20;
  c.text("SCALE: " + tb.scale, x0 + 10, y, 9, Font::Bold);
  y -= 12;
  c.line(x0, y, x1, y, pens::kMedium);

  // Key plan (drawn by the sheet), permit status, utility locating.
  c.line(x0, 900, x1, 900, pens::kMedium);
  c.text("ISSUED FOR PERMIT", cx, 870, 11, Font::Bold, Align::Center);
  c.text("MAY 11, 2026", cx, 856, 8, Font::Regular, Align::Center);
  c.text("NOT FOR CONSTRUCTION UNTIL APPROVED", cx, 842, 6.5, Font::Regular, Align::Center);
  c.text("BY CALLOWAY COUNTY ENGINEERING", cx, 833, 6.5, Font::Regular, Align::Center);
  c.line(x0, 820, x1, 820, pens::kMedium);
  c.box(x0 + 16, 720, x1 - 16, 800, pens::kMedium);
  c.text("CALL BEFORE YOU DIG", cx, 780, 10, Font::Bold, Align::Center);
  c.text("OHIO UTILITIES PROTECTION SERVICE", cx, 764, 6.5, Font::Regular, Align::Center);
  c.text("1-800-362-2764", cx, 748, 9, Font::Bold, Align::Center);
  c.text("TWO WORKING DAYS BEFORE YOU DIG", cx, 733, 6, Font::Regular, Align::Center);
  c.line(x0, 700, x1, 700, pens::kMedium);
  // Kept free of words that hold a scale abbreviation (COMMENTS,
  // INSTRUMENTS): the title-block reader looks for one anywhere in the strip.
  const char* marks[] = {"THESE DRAWINGS AND THE DESIGN THEY SHOW",
                         "REMAIN THE PROPERTY OF HALVERSEN & COLE.",
                         "REPRODUCTION OR REUSE WITHOUT WRITTEN",
                         "CONSENT IS PROHIBITED.",
                         "",
                         "THE CONTRACTOR SHALL VERIFY ALL DIMENSIONS",
                         "AND CONDITIONS IN THE FIELD AND REPORT ANY",
                         "DISCREPANCY TO THE ENGINEER BEFORE",
                         "PROCEEDING WITH THE WORK."};
  double my = 680;
  for (const char* m : marks) {
    if (*m) c.text(m, cx, my, 6, Font::Regular, Align::Center);
    my -= 9;
  }
  c.line(x0, 370, x1, 370, pens::kMedium);

  // Sheet title and number, the largest text in the strip.
  double ty = 255 + (double(tb.title.size()) - 1) * 11;
  c.text("SHEET TITLE", x0 + 10, 356, 6.5, Font::Regular);
  for (const std::string& l : tb.title) {
    c.text(l, cx, ty, 18, Font::Bold, Align::Center);
    ty -= 22;
  }
  c.line(x0, 140, x1, 140, pens::kMedium);
  c.text("SHEET NUMBER", x0 + 10, 128, 6.5, Font::Regular);
  c.text(tb.number, cx, 74, 32, Font::Bold, Align::Center);
  c.text("SHEET " + std::to_string(tb.index) + " OF " + std::to_string(tb.count), cx, 50, 8, Font::Regular,
         Align::Center);
}

// Draws a bar scale with x at tick 0. Segment i runs from ticks[i] to ticks[i+1] times ptPerFoot,
// and even segments are filled. Ticks {0, 10, 20, 40} at 2 points per foot give an 80-point bar,
// black from 0 to 20 and 40 to 80. Fewer than two ticks draw nothing.
void drawGraphicScale(Canvas& c, double x, double y, const std::vector<int>& ticks, double ptPerFoot,
                      const std::string& inchEquals) {
  if (ticks.size() < 2) return;
  const double h = 6;
  double total = ticks.back() * ptPerFoot;
  c.text("GRAPHIC SCALE", x + total / 2, y + 34, 10, Font::Bold, Align::Center);
  for (size_t i = 0; i + 1 < ticks.size(); ++i) {
    double a = x + ticks[i] * ptPerFoot, b = x + ticks[i + 1] * ptPerFoot;
    if (i % 2 == 0) c.fillBox(a, y, b, y + h, {0, 0, 0});
  }
  c.box(x, y, x + total, y + h, pens::kLight);
  for (int t : ticks) {
    double tx = x + t * ptPerFoot;
    c.line(tx, y + h, tx, y + h + 4, pens::kLight);
    c.text(std::to_string(t), tx, y + 14, 8, Font::Regular, Align::Center);
  }
  c.text("( IN FEET )", x + total / 2, y - 14, 8, Font::Regular, Align::Center);
  c.text(inchEquals, x + total / 2, y - 26, 8, Font::Regular, Align::Center);
}

// A ring of radius size and an arrow whose tip is 1.25 size above the centre. The left half is
// filled and the right half outlined, and the halves meet at a notch 0.35 size below the centre.
void drawNorthArrow(Canvas& c, double x, double y, double size) {
  c.circle(x, y, size, pens::kLight);
  std::vector<Point> left{{x, y + size * 1.25}, {x - size * 0.35, y - size * 0.7}, {x, y - size * 0.35}};
  std::vector<Point> right{{x, y + size * 1.25}, {x + size * 0.35, y - size * 0.7}, {x, y - size * 0.35}};
  c.fillPolygon(left, {0, 0, 0});
  c.polyline(right, pens::kLight, true);
  c.text("N", x, y + size * 1.4, size * 0.5, Font::Bold, Align::Center);
}

// Draws t's rows downward from y, under an optional title, and returns the bottom edge so the
// caller can place the next item beneath. Row 0 is bold with a medium rule under it. Cells beyond
// t.widths are ignored and short rows leave cells empty. With no rows, the frame collapses to a
// line at top.
double drawTable(Canvas& c, const Table& t, double x, double y) {
  double width = 0;
  for (double w : t.widths) width += w;
  double top = y;
  if (!t.title.empty()) {
    // Left-aligned with the table, as schedules are titled.
    c.text(t.title, x, y - 14, 12, Font::Bold);
    top = y - 22;
  }
  double rowY = top;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    double cellX = x;
    // Centres text in the row, lifted 1.5 points: row height 18 and text size 8 put the baseline
    // 11.5 below the row's top.
    double base = rowY - t.rowHeight + (t.rowHeight - t.textSize) / 2 + 1.5;
    for (size_t k = 0; k < t.widths.size() && k < t.rows[r].size(); ++k) {
      const std::string& cell = t.rows[r][k];
      if (!cell.empty())
        c.text(cell, cellX + t.widths[k] / 2, base, t.textSize, r == 0 ? Font::Bold : Font::Regular, Align::Center);
      cellX += t.widths[k];
    }
    rowY -= t.rowHeight;
    c.line(x, rowY, x + width, rowY, r == 0 ? pens::kMedium : pens::kLight);
  }
  c.box(x, rowY, x + width, top, pens::kMedium);
  double cellX = x;
  // Only inner column rules are drawn here; the outer sides come from the box above.
  for (size_t k = 0; k + 1 < t.widths.size(); ++k) {
    cellX += t.widths[k];
    c.line(cellX, rowY, cellX, top, pens::kLight);
  }
  return rowY;
}

}  // namespace example
