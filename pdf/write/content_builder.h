// Builds a page content stream operator by operator. Coordinates are in the
// user space in force (PDF points, y upwards, unless transform() changed it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pdf {

struct Color {
  double r = 0, g = 0, b = 0;
  static Color gray(double v) { return {v, v, v}; }
  friend bool operator==(const Color&, const Color&) = default;
};

struct Point {
  double x = 0, y = 0;
};

class ContentBuilder {
 public:
  // Graphics state.
  ContentBuilder& save();                                                                 // q
  ContentBuilder& restore();                                                              // Q
  ContentBuilder& transform(double a, double b, double c, double d, double e, double f);  // cm
  ContentBuilder& lineWidth(double w);                                                    // w
  ContentBuilder& lineCap(int cap);    // J: 0 butt, 1 round, 2 square
  ContentBuilder& lineJoin(int join);  // j: 0 miter, 1 round, 2 bevel
  // d; an empty pattern is a solid line.
  ContentBuilder& dash(const std::vector<double>& pattern, double phase = 0);
  // Colours are written as grey (G/g) when r = g = b, else as RGB (RG/rg).
  ContentBuilder& strokeColor(Color c);
  ContentBuilder& fillColor(Color c);
  // gs: the ExtGState resource `name` (opacities, see EditablePage::addOpacity).
  ContentBuilder& graphicsState(std::string_view name);

  // Path construction.
  ContentBuilder& moveTo(double x, double y);
  ContentBuilder& lineTo(double x, double y);
  ContentBuilder& curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  ContentBuilder& rect(double x, double y, double w, double h);
  ContentBuilder& closePath();
  // A polyline through the points, closed when asked; fewer than two points
  // add nothing.
  ContentBuilder& polyline(const std::vector<Point>& pts, bool closed = false);
  // A circle as four cubic curves.
  ContentBuilder& circle(double cx, double cy, double r);

  // Path painting.
  ContentBuilder& stroke();       // S
  ContentBuilder& closeStroke();  // s
  ContentBuilder& fill();         // f
  ContentBuilder& fillStroke();   // B
  ContentBuilder& endPath();      // n
  ContentBuilder& clip();         // W n

  // One text object: `bytes` (already in the font's encoding) in the font
  // resource `font` at `size`, its baseline origin at (x, y), turned by
  // `angleDeg` counter-clockwise around that origin. Mostly unprintable
  // bytes (two-byte codes) are written as a hex string.
  ContentBuilder& text(std::string_view font, double size, double x, double y, std::string_view bytes,
                       double angleDeg = 0);

  // Paints the XObject resource `name` (an image's unit square or a form)
  // under the given matrix, in a saved state.
  ContentBuilder& paintXObject(std::string_view name, double a, double b, double c, double d, double e, double f);

  // Operators written elsewhere, appended as they are (a newline is added
  // when missing).
  ContentBuilder& raw(std::string_view ops);

  const std::string& data() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  ContentBuilder& num(double v);
  ContentBuilder& op(std::string_view o);
  std::string out_;
};

}  // namespace pdf
