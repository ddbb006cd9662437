// Small hand-made pages for the counting tests: lines placed in page points
// with a box that follows their direction, each line a block of its own
// unless grouped, and sheets with a number and a title.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/counting/count_items.h"
#include "engine/model/records.h"
#include "engine/sheet/sheet_class.h"
#include "engine/text/text.h"

namespace engine::testing {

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

inline Sheet sheet(int page, std::string number, std::string title) {
  Sheet s;
  s.page = page;
  s.number = number;
  s.title = std::move(title);
  s.kind = "vector";
  s.widthIn = 36;
  s.heightIn = 24;
  s.label = number.empty() ? "Page " + std::to_string(page + 1) : number;
  return s;
}

// A plan set of made pages and their sheets, counted whole.
struct PlanSet {
  std::vector<PageText> pages;
  std::vector<Sheet> sheets;

  PlanSet& add(PageMaker p, const std::string& number, const std::string& title) {
    p.page.page = static_cast<int>(pages.size());
    for (auto& l : p.page.lines) l.page = p.page.page;
    pages.push_back(p.page);
    sheets.push_back(sheet(static_cast<int>(sheets.size()), number, title));
    return *this;
  }
  // A sheet whose lines are blocks of their own, stacked down from (300, 1400).
  PlanSet& add(const std::string& number, const std::string& title, const std::vector<std::string>& lines = {}) {
    PageMaker p(static_cast<int>(pages.size()));
    for (size_t i = 0; i < lines.size(); ++i) p.line(lines[i], 300, 1400 - 50.0 * i);
    return add(p, number, title);
  }
  Counting count() const {
    std::vector<Sheet> classified = sheets;
    classifySheets(pages, classified);
    return countItems(pages, classified);
  }
};

// A window schedule drawn on its side, as British practice prints one: the
// marks head the columns under WINDOW REF., an elevation of each type with
// its sizes and pane names fills the columns below, and the attributes run
// down the side far below the marks. The second band of marks goes on below
// the first. Columns 150 points apart from x + 300.
inline PageMaker& sidewaysWindowSchedule(PageMaker& p, double x, double top, const std::string& title,
                                         const std::string& lastDescription = "TIMBER CASEMENT WINDOW") {
  p.line(title, x, top, 14);
  auto band = [&](double y, const std::vector<std::vector<std::string>>& columns) {
    p.line("WINDOW REF.", x, y);
    for (size_t c = 0; c < columns.size(); ++c) {
      double cx = x + 300 + 150.0 * static_cast<double>(c);
      p.line(columns[c][0], cx, y);
      // The elevation: its width over it, its height beside it, its panes.
      p.line(columns[c][2], cx, y - 40, 8).line(columns[c][3], cx + 60, y - 120, 8, 90);
      p.line("FIXED", cx, y - 100, 8).line("OPENING LIGHT", cx - 20, y - 160, 8);
    }
    const char* labels[] = {"TYPE", "WIDTH", "HEIGHT", "QUANTITY REQUIRED", "DESCRIPTION"};
    for (size_t a = 0; a < 5; ++a)
      for (size_t c = 0; c <= columns.size(); ++c) {
        double ry = y - 300 - 20.0 * static_cast<double>(a);
        if (c == 0) p.line(labels[a], x, ry);
        else p.line(columns[c - 1][a + 1], x + 300 + 150.0 * static_cast<double>(c - 1), ry);
      }
    // The first column's description goes on in a second line.
    p.line("DOUBLE GLAZED", x + 300, y - 400);
  };
  band(top - 40, {{"AG01", "CASEMENT", "1200", "1500", "2 OFF", "TIMBER CASEMENT WINDOW"},
                  {"AG02", "CASEMENT", "900", "1050", "1 OFF", "TIMBER CASEMENT WINDOW"},
                  {"AG03/04", "TOP HUNG", "1200", "1200", "2 OFF", "TIMBER CASEMENT WINDOW"}});
  band(top - 540, {{"AF01", "FIXED", "600", "450", "1 OFF", "TIMBER FIXED WINDOW"},
                   {"AF02", "SIDE HUNG", "900", "2100", "1 OFF", lastDescription}});
  return p;
}

// A schedule of the given title and header, rows 20 points apart, at (x, top).
inline PageMaker& table(PageMaker& p, const std::string& title, const std::vector<std::vector<std::string>>& rows,
                        double x = 200, double top = 1500) {
  p.line(title, x, top, 12);
  double y = top - 30;
  for (const auto& r : rows) {
    for (size_t c = 0; c < r.size(); ++c)
      if (!r[c].empty()) p.line(r[c], x + 150.0 * static_cast<double>(c), y);
    y -= 20;
  }
  return p;
}

// The counted row of the key (a tag or schedule row's mark), or null.
inline const TakeoffItem* itemOf(const Counting& c, const std::string& key) {
  for (const auto& i : c.items)
    if (i.key == key) return &i;
  return nullptr;
}

inline std::vector<std::string> keysOf(const Counting& c) {
  std::vector<std::string> out;
  for (const auto& i : c.items) out.push_back(i.key);
  return out;
}

}  // namespace engine::testing
