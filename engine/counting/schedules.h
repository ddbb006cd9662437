// Schedule tables: the window, door, opening, structure and sign schedules of
// every sheet, read row by row into named columns, or column by column where
// the marks head the columns and the attributes run down the side. Tables are
// read as the sheet is displayed, so a schedule upright on a rotated sheet
// reads too. A mark cell may carry two marks (AG03/04): one row for each.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/counting/filters.h"
#include "engine/model/records.h"

namespace engine {

struct ScheduleRow {
  std::string mark;                          // normaliseMark of the mark cell
  std::map<std::string, std::string> cells;  // column name -> text
  std::string schedule;                      // the title line, trimmed
  std::string sheet;                         // the sheet's label
  Location loc;                              // the row's box and text
  // The row's box in upright coordinates of its page (see filters.h).
  double ux0 = 0, ux1 = 0, uy = 0;

  // The cell's text, "" when the row has none.
  const std::string& cell(const std::string& name) const;
  // The size cell, else the width and height cells present, joined by " x ".
  std::string size() const;
  bool hasSize() const;
  // The type, glazing, material and manufacturer cells present, joined by " · ".
  std::string spec() const;
  // The first number of the quantity cell ("2 EA" 2, "(4)" 4, "1-2" 1).
  std::optional<double> quantity() const;
};

// A schedule table as printed: a title with its header row beneath, whether
// or not any row under it reads. Its box, in upright coordinates of its page,
// runs from the title over the header to the last row read.
struct ScheduleTable {
  std::string title;  // the title line, trimmed
  int page = 0;
  Box box;
};

struct Schedules {
  std::vector<ScheduleRow> rows;
  std::vector<ScheduleTable> tables;
};

// Rows page by page; within a page title by title in line order; within a
// title from the top down. `sheets` holds the Sheet of page p at index p.
Schedules readScheduleTables(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets);
// The same for one page; `sheet` may be null.
Schedules pageScheduleTables(const PageText& page, const Sheet* sheet);
// The rows alone.
std::vector<ScheduleRow> readSchedules(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets);

// What a scheduled mark stands for: its tag rule's category, else what the
// schedule's title names (a door schedule lists doors, a structure schedule
// structures); in a schedule of mixed openings, what the row's own cells name
// (DOOR or WINDOW, one of them), else a letter code ending in D is a door and
// one ending in W or V a window or ventilator. "opening" otherwise.
std::string scheduledCategory(const ScheduleRow& row);

// A line with its upright coordinates.
struct PlacedLine {
  const TextLine* line = nullptr;
  UprightLine u;
};

// A column of a table's header band and the lines stacked in it.
struct HeaderStack {
  double x0 = 0, x1 = 0;
  std::vector<const PlacedLine*> lines;
};
// A line of a header band joins the one column it overlaps along the row
// (widening it), starts a column where it overlaps none, and is left out
// where it spans several (a group heading over the columns under it).
void stackHeaderLine(std::vector<HeaderStack>& stacks, const PlacedLine& line);

// The box grown to hold the line.
void widen(Box& box, const UprightLine& line);

// Lines into rows by upright baseline, the top row first: a line joins the
// current row when its baseline lies within 0.45 of its own text height of
// the row's first line. Each row comes left to right.
std::vector<std::vector<PlacedLine>> groupRows(std::vector<PlacedLine> lines);

}  // namespace engine
