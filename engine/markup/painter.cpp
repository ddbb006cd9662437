/*
 * Turns drawing calls into PDF content operators. PagePainter buffers shapes, lines, text and
 * images in page coordinates in its own ContentBuilder. ViewPainter maps viewed coordinates
 * through viewToPage and the normalised rotation, then forwards each call to a PagePainter.
 * Nothing reaches the page until finish() appends the buffer.
 */
#include "engine/markup/painter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

pdf::Color color(Rgb c) { return {c.r, c.g, c.b}; }

// Rotates (x, y) counter-clockwise about the origin. At 90 degrees c rounds to 0 and s to 1, so
// (2, 3) becomes exactly (-3, 2) instead of carrying a tiny cosine error.
PagePoint turned(double x, double y, double degrees) {
  double a = radians(degrees), c = std::cos(a), s = std::sin(a);
  // Quarter turns exactly, so that marks on rotated sheets stay on the point.
  if (std::fmod(degrees, 90) == 0) c = std::round(c), s = std::round(s);
  return {x * c - y * s, x * s + y * c};
}

}  // namespace

void PagePainter::shape(const ShapeStyle& style, const std::function<void(pdf::ContentBuilder&)>& path) {
  // A style with neither fill nor border would paint nothing, so not even the save/restore pair is
  // emitted.
  if (!style.fill && !style.border) return;
  out_.save();
  // A channel that is not painted counts as opaque, so only a drawn channel below 1 adds the extra
  // graphics state.
  double fo = style.fill ? style.fillOpacity : 1, so = style.border ? style.borderOpacity : 1;
  if (fo < 1 || so < 1) out_.graphicsState(page_.addOpacity(fo, so));
  if (style.fill) out_.fillColor(color(*style.fill));
  if (style.border) {
    out_.strokeColor(color(*style.border)).lineWidth(style.borderWidth);
    if (!style.dash.empty()) out_.dash(style.dash);
    if (style.buttCap) out_.lineCap(0);
  }
  path(out_);
  if (style.fill && style.border) {
    out_.fillStroke();
  } else if (style.fill) {
    out_.fill();
  } else {
    // Border only: the early return has already ruled out a style with neither fill nor border.
    out_.stroke();
  }
  out_.restore();
}

void PagePainter::rect(const PageBox& b, const ShapeStyle& style) {
  shape(style, [&](pdf::ContentBuilder& cb) { cb.rect(b.x, b.y, b.width, b.height); });
}

void PagePainter::circle(double cx, double cy, double r, const ShapeStyle& style) {
  shape(style, [&](pdf::ContentBuilder& cb) { cb.circle(cx, cy, r); });
}

void PagePainter::line(double x1, double y1, double x2, double y2, double thickness, Rgb c) {
  out_.save().strokeColor(color(c)).lineWidth(thickness).moveTo(x1, y1).lineTo(x2, y2).stroke().restore();
}

double PagePainter::width(std::string_view text, const TextStyle& style) const {
  return style.font->width(safeText(*style.font, text), style.size);
}

void PagePainter::text(std::string_view text, double x, double y, const TextStyle& style, double angle) {
  std::string safe = safeText(*style.font, text);
  // Text whose every character safeText drops emits nothing, not even an opacity state.
  if (safe.empty()) return;
  out_.save();
  if (style.opacity < 1) out_.graphicsState(page_.addOpacity(style.opacity, style.opacity));
  out_.fillColor(color(style.color));
  pdf::EmbeddedFont& font = style.font->embedded();
  out_.text(page_.addFont(font), style.size, x, y, font.encode(safe), angle);
  out_.restore();
}

void PagePainter::textRight(std::string_view text, double right, double y, const TextStyle& style) {
  this->text(text, right - width(text, style), y, style);
}

void PagePainter::centredText(std::string_view text, double x, double y, int rotation, const TextStyle& style) {
  // For size 10, width 40 and rotation 0 the offset is (-20, -3.5). At rotation 90 it turns to
  // (3.5, -20), which keeps the text's middle on (x, y).
  PagePoint off = turned(-width(text, style) / 2, -0.35 * style.size, rotation);
  this->text(text, x + off.x, y + off.y, style, rotation);
}

void PagePainter::image(pdf::Ref image, double a, double b, double c, double d, double e, double f) {
  out_.paintXObject(page_.addXObject(image), a, b, c, d, e, f);
}

void PagePainter::finish() {
  if (!out_.data().empty()) page_.appendContent(out_.take());
}

void ViewPainter::rect(double vx, double vy, double w, double h, const ShapeStyle& style) {
  PagePoint a = viewToPage(box_, rotation_, vx, vy), b = viewToPage(box_, rotation_, vx + w, vy + h);
  // Under rotation the mapped corners can swap order on either axis, so the smaller coordinates
  // become the origin and the absolute differences the size.
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  painter_.rect({x0, y0, std::abs(b.x - a.x), std::abs(b.y - a.y)}, style);
}

void ViewPainter::text(std::string_view text, double vx, double vy, const TextStyle& style) {
  PagePoint p = viewToPage(box_, rotation_, vx, vy);
  painter_.text(text, p.x, p.y, style, rotation_);
}

void ViewPainter::textRight(std::string_view text, double right, double vy, const TextStyle& style) {
  this->text(text, right - painter_.width(text, style), vy, style);
}

void ViewPainter::image(pdf::Ref image, double vx, double vy, double w, double h) {
  // Because vy grows downward, vy + h is the viewed bottom-left, and it becomes the matrix
  // translation. The along and up vectors are the image's axes, scaled to w and h and turned with
  // the page.
  PagePoint anchor = viewToPage(box_, rotation_, vx, vy + h);
  PagePoint along = turned(w, 0, rotation_), up = turned(0, h, rotation_);
  painter_.image(image, along.x, along.y, up.x, up.y, anchor.x, anchor.y);
}

void ViewPainter::line(double vx1, double vy1, double vx2, double vy2, double thickness, Rgb c) {
  PagePoint a = viewToPage(box_, rotation_, vx1, vy1), b = viewToPage(box_, rotation_, vx2, vy2);
  painter_.line(a.x, a.y, b.x, b.y, thickness, c);
}

}  // namespace engine
