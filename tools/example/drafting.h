// Drawing helpers for the example plan set: text in the two standard fonts
// with alignment, pens, and the parts every sheet shares (border, title
// block, graphic scale, north arrow, tables).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/write/content_builder.h"

namespace example {

using pdf::Color;
using pdf::Point;

enum class Font { Regular, Bold };
enum class Align { Left, Center, Right };

// Resource names of the fonts on every page.
inline constexpr const char* kRegularFont = "F1";
inline constexpr const char* kBoldFont = "F2";

// UTF-8 to WinAnsi bytes for the few non-ASCII signs the drawings use
// (±, °, ×); anything else unknown becomes '?'.
std::string winAnsi(std::string_view utf8);
// Width in points of UTF-8 text set in `font` at `size`.
double textWidth(std::string_view utf8, Font font, double size);

// A pen: line width, grey or colour, dash pattern.
struct Pen {
  double width = 0.5;
  Color color{0, 0, 0};
  std::vector<double> dash;
};

namespace pens {
inline const Pen kBorder{2.0, {0, 0, 0}, {}};
inline const Pen kHeavy{1.2, {0, 0, 0}, {}};
inline const Pen kMedium{0.7, {0, 0, 0}, {}};
inline const Pen kLight{0.35, {0, 0, 0}, {}};
inline const Pen kExisting{0.45, {0.55, 0.55, 0.55}, {}};
inline const Pen kExistingDashed{0.45, {0.55, 0.55, 0.55}, {6, 3}};
inline const Pen kCentre{0.4, {0, 0, 0}, {24, 4, 4, 4}};
inline const Pen kProperty{0.9, {0, 0, 0}, {30, 5, 5, 5, 5, 5}};
}  // namespace pens

// One page being drawn. Coordinates are page points unless a method says
// otherwise.
class Canvas {
 public:
  pdf::ContentBuilder& g() { return g_; }

  void pen(const Pen& p);
  void line(double x1, double y1, double x2, double y2, const Pen& p);
  void polyline(const std::vector<Point>& pts, const Pen& p, bool closed = false);
  void box(double x0, double y0, double x1, double y1, const Pen& p);
  void fillBox(double x0, double y0, double x1, double y1, Color c);
  void fillPolygon(const std::vector<Point>& pts, Color c);
  void circle(double cx, double cy, double r, const Pen& p);
  void disc(double cx, double cy, double r, Color c);
  // Parallel hatching of a convex-ish polygon, clipped to it.
  void hatch(const std::vector<Point>& pts, double spacing, double angleDeg, const Pen& p);

  // Text with its baseline at y; x is the left end, the centre or the right
  // end as `align` says, measured along the text's direction.
  void text(std::string_view utf8, double x, double y, double size, Font font = Font::Regular,
            Align align = Align::Left, double angleDeg = 0);
  // Text with a white box behind it, as CAD masks labels over linework.
  void maskedText(std::string_view utf8, double x, double y, double size, Font font = Font::Regular,
                  Align align = Align::Center, double angleDeg = 0);
  // Lines of text stacked downwards from the first baseline.
  void paragraph(const std::vector<std::string>& lines, double x, double y, double size, double leading,
                 Font font = Font::Regular);

  std::string take() { return g_.take(); }

 private:
  pdf::ContentBuilder g_;
};

// The sheet's title-block data.
struct TitleBlock {
  std::string number;              // C-3.0
  std::vector<std::string> title;  // one to three lines
  std::string scale;               // 1" = 30'  or  N.T.S.
  int index = 0, count = 0;        // sheet n of m
};

inline constexpr double kSheetW = 2592, kSheetH = 1728;
// The drawing area inside the border, left of the title strip.
inline constexpr double kDrawX0 = 108, kDrawX1 = 2340, kDrawY0 = 36, kDrawY1 = 1692;

// Border and the title strip along the right-hand edge.
void drawSheetFrame(Canvas& c, const TitleBlock& tb);

// A graphic scale: alternating bar with numbered ticks, the label
// "GRAPHIC SCALE" above it and "( IN FEET )" below. `ticks` are in feet,
// `ptPerFoot` the bar's length per foot; (x, y) is the bar's left end.
void drawGraphicScale(Canvas& c, double x, double y, const std::vector<int>& ticks, double ptPerFoot,
                      const std::string& inchEquals);
void drawNorthArrow(Canvas& c, double x, double y, double size);

// A ruled table: column widths, rows of cells; row 0 drawn as the header.
struct Table {
  std::string title;
  std::vector<double> widths;
  std::vector<std::vector<std::string>> rows;
  double rowHeight = 16, textSize = 9;
};
// Draws with its top-left corner at (x, y); returns the bottom y.
double drawTable(Canvas& c, const Table& t, double x, double y);

}  // namespace example
