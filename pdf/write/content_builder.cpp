/*
 * Appends PDF content-stream operators as text to one growing string, and every public method
 * returns the builder so that calls chain. Operands go in first, each followed by a space from
 * num(), and op() ends each operator with a newline, so each operator and its operands make one
 * line. Coordinates are written with three decimals and matrix entries with six. The finished
 * stream is read with data() or moved out with take(), which leaves the builder to be reused.
 */
#include "pdf/write/content_builder.h"

#include <cmath>
#include <numbers>

#include "pdf/object/object.h"
#include "pdf/write/serialize.h"

namespace pdf {

namespace {
// Control-point distance for a quarter circle drawn as one cubic.
constexpr double kKappa = 0.5522847498;
// Three decimals are far below a printer's dot and keep streams small.
constexpr int kDecimals = 3;
}  // namespace

// Each operand carries its own trailing space, so the operator or operand after it needs no
// separator.
ContentBuilder& ContentBuilder::num(double v) {
  out_ += formatReal(v, kDecimals);
  out_ += ' ';
  return *this;
}

// The newline keeps the output at one operator per line; raw() relies on it when it adds its ops
// after this.
ContentBuilder& ContentBuilder::op(std::string_view o) {
  out_ += o;
  out_ += '\n';
  return *this;
}

ContentBuilder& ContentBuilder::save() { return op("q"); }
ContentBuilder& ContentBuilder::restore() { return op("Q"); }

ContentBuilder& ContentBuilder::transform(double a, double b, double c, double d, double e, double f) {
  // Matrix entries need more precision than coordinates: a rotation's
  // sine and cosine are multiplied by large distances.
  for (double v : {a, b, c, d}) out_ += formatReal(v, 6) + ' ';
  // The translation entries are distances in user space, so they get the coordinates' three
  // decimals, not the six used for the rotation part.
  return num(e).num(f).op("cm");
}

ContentBuilder& ContentBuilder::lineWidth(double w) { return num(w).op("w"); }
ContentBuilder& ContentBuilder::lineCap(int cap) { return num(cap).op("J"); }
ContentBuilder& ContentBuilder::lineJoin(int join) { return num(join).op("j"); }

ContentBuilder& ContentBuilder::dash(const std::vector<double>& pattern, double phase) {
  out_ += '[';
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (i) out_ += ' ';
    out_ += formatReal(pattern[i], kDecimals);
  }
  out_ += "] ";
  return num(phase).op("d");
}

ContentBuilder& ContentBuilder::strokeColor(Color c) {
  // Equal components are a grey, written with one operand instead of three. Color::gray(0.5) takes
  // this branch, and {1, 0, 0} writes RG.
  if (c.r == c.g && c.g == c.b) return num(c.r).op("G");
  return num(c.r).num(c.g).num(c.b).op("RG");
}

ContentBuilder& ContentBuilder::fillColor(Color c) {
  if (c.r == c.g && c.g == c.b) return num(c.r).op("g");
  return num(c.r).num(c.g).num(c.b).op("rg");
}

ContentBuilder& ContentBuilder::graphicsState(std::string_view name) {
  appendName(out_, name);
  out_ += ' ';
  return op("gs");
}

ContentBuilder& ContentBuilder::raw(std::string_view ops) {
  // Empty input adds nothing, not even a blank line.
  if (ops.empty()) return *this;
  out_ += ops;
  // The added newline keeps the next operator off the line that raw text ended.
  if (ops.back() != '\n') out_ += '\n';
  return *this;
}

ContentBuilder& ContentBuilder::moveTo(double x, double y) { return num(x).num(y).op("m"); }
ContentBuilder& ContentBuilder::lineTo(double x, double y) { return num(x).num(y).op("l"); }

ContentBuilder& ContentBuilder::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  return num(x1).num(y1).num(x2).num(y2).num(x3).num(y3).op("c");
}

ContentBuilder& ContentBuilder::rect(double x, double y, double w, double h) {
  return num(x).num(y).num(w).num(h).op("re");
}

ContentBuilder& ContentBuilder::closePath() { return op("h"); }

ContentBuilder& ContentBuilder::polyline(const std::vector<Point>& pts, bool closed) {
  // A single point would leave an m with no segment after it.
  if (pts.size() < 2) return *this;
  moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
  if (closed) closePath();
  return *this;
}

ContentBuilder& ContentBuilder::circle(double cx, double cy, double r) {
  // The four curves start at the rightmost point and run counter-clockwise through the top, the
  // left and the bottom. For r = 10, k is about 5.52, so the first curve's control points are
  // (cx+10, cy+5.52) and (cx+5.52, cy+10).
  double k = kKappa * r;
  moveTo(cx + r, cy);
  curveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  curveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  curveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  curveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  return closePath();
}

ContentBuilder& ContentBuilder::stroke() { return op("S"); }
ContentBuilder& ContentBuilder::closeStroke() { return op("s"); }
ContentBuilder& ContentBuilder::fill() { return op("f"); }
ContentBuilder& ContentBuilder::fillStroke() { return op("B"); }
ContentBuilder& ContentBuilder::endPath() { return op("n"); }
// W makes the current path the clip and n ends it without painting. The path must be built just
// before this call.
ContentBuilder& ContentBuilder::clip() { return op("W n"); }

ContentBuilder& ContentBuilder::text(std::string_view font, double size, double x, double y, std::string_view bytes,
                                     double angleDeg) {
  op("BT");
  appendName(out_, font);
  out_ += ' ';
  num(size).op("Tf");
  // With no angle, Td only moves the origin. Otherwise Tm sets the whole text matrix [cos sin −sin
  // cos x y]; at 90° that is about [0 1 −1 0 x y].
  if (angleDeg == 0) {
    num(x).num(y).op("Td");
  } else {
    double rad = angleDeg * std::numbers::pi / 180;
    double c = std::cos(rad), s = std::sin(rad);
    for (double v : {c, s, -s, c}) out_ += formatReal(v, 6) + ' ';
    num(x).num(y).op("Tm");
  }
  // Two-byte codes of embedded fonts are mostly unprintable: hex is shorter
  // than octal escapes for them.
  size_t unprintable = 0;
  for (unsigned char c : bytes) unprintable += c < 0x20 || c > 0x7E;
  // Hex is chosen when more than a quarter of the bytes are unprintable. With 8 bytes, 3
  // unprintable gives 12 > 8 and hex, while 2 gives 8, which is not more than 8, so a literal
  // string.
  appendString(out_, String{std::string(bytes), unprintable * 4 > bytes.size()});
  out_ += " Tj\n";
  return op("ET");
}

ContentBuilder& ContentBuilder::paintXObject(std::string_view name, double a, double b, double c, double d, double e,
                                             double f) {
  // The q/Q pair keeps the cm from changing the user space of everything written after this call.
  save();
  transform(a, b, c, d, e, f);
  appendName(out_, name);
  out_ += " Do\n";
  return restore();
}

}  // namespace pdf
