// Pages and sheets for the engine's tests: text runs as the PDF reader hands
// them over, pages read from such runs as a real sheet is read (pageOf), pages
// of lines placed directly in page points (PageMaker), and sheets with a
// number, a title and a scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/records.h"
#include "engine/sheet/read_page.h"
#include "engine/text/text.h"
#include "pdf/content/page_content.h"

namespace engine::testing {

// A run of text with its baseline from (x, y) in page points, turned `angle`
// degrees counter-clockwise; `width` is its advance along the baseline.
inline pdf::TextRun textRun(std::string text, double x, double y, double size, double angle = 0, double width = 0) {
  double c = std::cos(angle * std::numbers::pi / 180), s = std::sin(angle * std::numbers::pi / 180);
  return pdf::TextRun{std::move(text), {size * c, size * s, -size * s, size * c, x, y}, width, size};
}

struct Placed {
  std::string text;
  double x = 0, y = 0;
  double size = 10;
  double angle = 0;
};

// A page read from its runs the way the job reads one, so that lines and
// blocks assemble as on a real sheet; it draws nothing.
inline PageText pageOf(int index, const std::vector<Placed>& runs, int rotate = 0, double width = 2592,
                       double height = 1728) {
  SourcePage source;
  source.box = {0, 0, width, height};
  source.rotate = rotate;
  for (const Placed& r : runs) source.runs.push_back(textRun(r.text, r.x, r.y, r.size, r.angle));
  source.operators = [] { return std::vector<pdf::Op>{}; };
  return readPage(source, index, readerImageOps());
}

// A page of lines placed in page points, each with a box that follows its
// direction, each a block of its own unless grouped.
struct PageMaker {
  PageText page;

  explicit PageMaker(int index, double width = 2592, double height = 1728, int rotate = 0) {
    page.page = index;
    page.width = width;
    page.height = height;
    page.rotate = rotate;
  }

  static TextLine make(int index, const std::string& text, double x, double y, double size, double angle) {
    TextLine l;
    l.text = text;
    l.page = index;
    l.x = x;
    l.y = y;
    l.size = size;
    l.angle = angle;
    l.w = 0.5 * size * static_cast<double>(utf16Length(text));
    double a = -0.2 * size, b = 0.8 * size;  // below and above the baseline
    if (angle == 90) {
      l.x0 = x - b, l.x1 = x - a, l.y0 = y, l.y1 = y + l.w;
    } else if (angle == -90 || angle == 270) {
      l.x0 = x + a, l.x1 = x + b, l.y0 = y - l.w, l.y1 = y;
    } else {
      l.x0 = x, l.x1 = x + l.w, l.y0 = y + a, l.y1 = y + b;
    }
    return l;
  }

  // One line in a block of its own.
  PageMaker& line(const std::string& text, double x, double y, double size = 10, double angle = 0) {
    return block({make(page.page, text, x, y, size, angle)});
  }

  // Lines that read as one block, top first.
  PageMaker& block(std::vector<TextLine> lines) {
    TextBlock b;
    b.page = page.page;
    b.x0 = b.y0 = 1e9;
    b.x1 = b.y1 = -1e9;
    for (const auto& l : lines) {
      page.lines.push_back(l);
      b.lines.push_back(l);
      b.text += (b.text.empty() ? "" : " ") + l.text;
      b.x0 = std::min(b.x0, l.x0), b.y0 = std::min(b.y0, l.y0);
      b.x1 = std::max(b.x1, l.x1), b.y1 = std::max(b.y1, l.y1);
    }
    page.blocks.push_back(std::move(b));
    return *this;
  }

  // A block of lines 1.2 sizes apart, from (x, y) down.
  PageMaker& note(const std::vector<std::string>& texts, double x, double y, double size = 10) {
    std::vector<TextLine> lines;
    for (size_t i = 0; i < texts.size(); ++i)
      lines.push_back(make(page.page, texts[i], x, y - 1.2 * size * i, size, 0));
    return block(std::move(lines));
  }
};

// A 36 x 24 in vector sheet; labelled by its number, else "Page N".
inline Sheet sheetOf(int page, std::string number, std::string title = "",
                     std::optional<std::string> scale = std::nullopt) {
  Sheet s;
  s.page = page;
  s.label = number.empty() ? "Page " + std::to_string(page + 1) : number;
  s.number = std::move(number);
  s.title = std::move(title);
  s.scale = std::move(scale);
  s.kind = "vector";
  s.widthIn = 36;
  s.heightIn = 24;
  return s;
}

}  // namespace engine::testing
