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

#include "engine/counting/counting_rules.h"
#include "engine/counting/filters.h"
#include "engine/model/records.h"
#include "engine/sheet/viewed.h"

namespace engine {

struct ScheduleRow {
  std::string mark;                          // normaliseMark of the mark cell
  std::map<std::string, std::string> cells;  // column name -> text
  std::string schedule;                      // the title line, trimmed
  std::string sheet;                         // the sheet's label
  Location loc;                              // the row's box and text
  // The row's box in upright coordinates of its page (engine/sheet/viewed.h).
  double ux0 = 0, ux1 = 0, uy = 0;
  // Another mark that a column repeating the mark (a designation) writes in
  // one of the mark's rows, and that row; "" when none.
  std::string alsoWritten;
  Location alsoWrittenAt;

  // Places the row: its sheet's label, its Location (the text over the box
  // back on the page) and its upright extent, from its box in upright
  // coordinates.
  void place(const PageText& page, const Sheet* sheet, const Box& upright, std::string text);
  // The cell's text, "" when the row has none.
  const std::string& cell(const std::string& name) const;
  // The size cell, else the width and height cells present, joined by " x ".
  std::string size() const;
  bool hasSize() const;
  // The description cell, else the type cell; "" when neither.
  std::string description() const;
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

// Whether a line's text is a schedule's title (WINDOW SCHEDULE, EXTERIOR
// DOORS, TÜRLISTE …); the line is shorter than the rules' titleChars.
bool isScheduleTitle(const std::string& text);

// The ruled lines within reach of the page's schedule titles, kept with the
// page when it is read (PageText::tables).
RuledLines scheduleFrameLines(const PageText& page, const RuledLines& all, const ScheduleRules& rules = {});

// Rows page by page; within a page title by title in line order; within a
// title from the top down. A schedule printed again on a later sheet, the
// same title over the same rows, is the one schedule: its rows are read
// once. `sheets` holds the Sheet of page p at index p.
Schedules readScheduleTables(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                             const ScheduleRules& rules = {});
// The same for one page; `sheet` may be null.
Schedules pageScheduleTables(const PageText& page, const Sheet* sheet, const ScheduleRules& rules = {});
// The rows alone.
std::vector<ScheduleRow> readSchedules(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                       const ScheduleRules& rules = {});

// What a scheduled mark stands for. In a schedule of doors or windows, what
// the row's own words name (its description, type and type comments: a
// SINGLE DOOR in a window schedule is a door; a shopfront, or a unit of
// windows and a door, an opening); else what the title names (a door
// schedule lists doors, a Revit CW15 in a window schedule is a window);
// else its tag rule's category; else what a structure or sign schedule
// lists; in a schedule of mixed openings, what the row's cells name (DOOR or
// WINDOW, one of them), else a letter code ending in D is a door and one
// ending in W or V a window or ventilator. "opening" otherwise.
CategoryKey scheduledCategory(const ScheduleRow& row);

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
// Sorts the column's lines top first and gives their text joined by spaces
// (WINDOW over TYPE reads WINDOW TYPE).
std::string stackedText(HeaderStack& stack);

// The box grown to hold the line.
void widen(Box& box, const UprightLine& line);

// Lines into rows by upright baseline, the top row first: a line joins the
// current row when its baseline lies within 0.45 of its own text height of
// the row's first line. Each row comes left to right.
std::vector<std::vector<PlacedLine>> groupRows(std::vector<PlacedLine> lines);

}  // namespace engine
