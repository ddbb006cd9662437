// Drawing on one page of a document being written: shapes, lines, text and
// images in the page's own coordinates (PagePainter), or in the coordinates
// of the page as it is viewed (ViewPainter, for the footer band). What is
// drawn is appended over the page's content by finish().
//
// Every text goes through safeText for its font first, so a character the
// font lacks is never drawn as a missing glyph. Used from one thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/embedded_fonts.h"
#include "engine/markup/kit.h"
#include "engine/sheet/viewed.h"
#include "pdf/document/rotation.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/editable_document.h"

namespace engine {

struct ShapeStyle {
  std::optional<Rgb> fill;
  double fillOpacity = 1;
  std::optional<Rgb> border;
  double borderWidth = 1;
  double borderOpacity = 1;
  std::vector<double> dash;  // on, off; empty: solid
  bool buttCap = false;

  static ShapeStyle filled(Rgb colour, double opacity = 1) {
    ShapeStyle s;
    s.fill = colour;
    s.fillOpacity = opacity;
    return s;
  }
  static ShapeStyle outlined(Rgb colour, double width, double opacity = 1) {
    ShapeStyle s;
    s.border = colour;
    s.borderWidth = width;
    s.borderOpacity = opacity;
    return s;
  }
  ShapeStyle& withFill(Rgb colour, double opacity = 1) {
    fill = colour;
    fillOpacity = opacity;
    return *this;
  }
  ShapeStyle& dashed(std::vector<double> pattern, bool butt) {
    dash = std::move(pattern);
    buttCap = butt;
    return *this;
  }
};

struct TextStyle {
  const KitFont* font = nullptr;
  double size = 10;
  Rgb color = SUMMARY_PALETTE.ink;
  double opacity = 1;
};

class PagePainter {
 public:
  explicit PagePainter(pdf::EditablePage& page) : page_(page) {}

  void rect(const PageBox& box, const ShapeStyle& style);
  void circle(double cx, double cy, double r, const ShapeStyle& style);
  void line(double x1, double y1, double x2, double y2, double thickness, Rgb color = SUMMARY_PALETTE.rule);
  // Baseline start at (x, y), turned counter-clockwise by angle degrees.
  void text(std::string_view text, double x, double y, const TextStyle& style, double angle = 0);
  // Ends at x.
  void textRight(std::string_view text, double right, double y, const TextStyle& style);
  // The text's middle on (x, y), turned by rotation: the baseline start is
  // (x, y) plus (-width / 2, -0.35 * size) turned by the same angle.
  void centredText(std::string_view text, double x, double y, int rotation, const TextStyle& style);
  // The image's unit square under the matrix [a b c d e f].
  void image(pdf::Ref image, double a, double b, double c, double d, double e, double f);

  double width(std::string_view text, const TextStyle& style) const;

  // Appends what was drawn to the page.
  void finish();

 private:
  void shape(const ShapeStyle& style, const std::function<void(pdf::ContentBuilder&)>& path);
  pdf::EditablePage& page_;
  pdf::ContentBuilder out_;
};

// Drawing in viewed coordinates of `box` (vx right, vy down from the viewed
// top-left corner) on a page shown turned by `rotation`.
class ViewPainter {
 public:
  ViewPainter(PagePainter& painter, const PageBox& box, int rotation)
      : painter_(painter), box_(box), rotation_(pdf::normaliseRotation(rotation)) {}

  // The axis-aligned rectangle between the mapped corners.
  void rect(double vx, double vy, double w, double h, const ShapeStyle& style);
  // Reads upright on the viewed page.
  void text(std::string_view text, double vx, double vy, const TextStyle& style);
  void textRight(std::string_view text, double right, double vy, const TextStyle& style);
  // Viewed top-left at (vx, vy), anchored at its viewed bottom-left.
  void image(pdf::Ref image, double vx, double vy, double w, double h);
  void line(double vx1, double vy1, double vx2, double vy2, double thickness, Rgb color = SUMMARY_PALETTE.rule);

 private:
  PagePainter& painter_;
  PageBox box_;
  int rotation_;
};

}  // namespace engine
