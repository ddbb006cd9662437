// Plan sets of made pages counted whole, for the counting tests: the set, the
// counted rows looked up by key, and a schedule drawn the way one convention
// prints it, which several of them count.
#pragma once

#include <string>
#include <vector>

#include "engine/counting/count_items.h"
#include "engine/model/records.h"
#include "engine/sheet/sheet_class.h"
#include "engine/testing/pages.h"

namespace engine::testing {

// A plan set of made pages and their sheets, counted whole.
struct PlanSet {
  std::vector<PageText> pages;
  std::vector<Sheet> sheets;

  PlanSet& add(PageMaker p, const std::string& number, const std::string& title) {
    p.page.page = static_cast<int>(pages.size());
    for (auto& l : p.page.lines) l.page = p.page.page;
    pages.push_back(p.page);
    sheets.push_back(sheetOf(static_cast<int>(sheets.size()), number, title));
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
