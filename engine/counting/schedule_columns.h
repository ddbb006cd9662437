// A schedule table's header: which line names which column (MARK, TYPE
// MARK, WIDTH, COUNT …), a header two or three lines tall, and the marks a
// cell writes. Used by the schedule reader (schedules.cpp, schedules_sideways.cpp).
// Pure functions; patterns built on first use.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/counting/schedules.h"

namespace engine {

// The column a header text names (mark, width, height, size, qty, glazing,
// type, material, mfr, remarks, description, rim, invert), or nullopt when
// it names none of them.
std::optional<std::string> knownColumn(const std::string& header);

// 101, W1, W-1A, CB-10, TW21072, A, AB, and letter codes with points (M.D, S.D.).
bool isMark(const std::string& text);

// The marks a mark cell writes (W1, or AG03/04 for AG03 and AG04), or none
// when any of them is no mark.
std::vector<std::string> cellMarks(const std::string& text);

// A header cell's column.
struct Column {
  std::string name;
  double x = 0;            // centre of the header cell
  std::string header;      // the cell's whole text
  bool plainMark = false;  // a mark header without prefix or suffix (MARK, NO., DOOR) names it
};

// The header row among the first rows below a title: the first with enough
// cells of which one names the mark column, else (a table whose marks stand
// in its TYPE column) the first with a TYPE cell. Answers rows.size() when
// there is none, and whether the TYPE column holds the marks.
std::pair<size_t, bool> headerRow(const std::vector<std::vector<PlacedLine>>& rows, const ScheduleRules& rules);

// The header band: the header row and the rows stacked right above and below
// it that hold no mark (a header two or more lines tall: DOOR over NO., DOOR
// over TYPE). Answers the first and last row of the band.
std::pair<size_t, size_t> headerBand(const std::vector<std::vector<PlacedLine>>& rows, size_t header,
                                     double stackSizes);

// The columns of a header band, left to right. The header row's cells start
// the columns; a line of another band row joins the one column it overlaps,
// starts a column where it overlaps none, and is left out where it spans
// several (a group heading). A column of several lines reads them top down
// and is named by the whole text, else by its lowest line that names a
// column (DOOR over TYPE is a type, DOOR over NO. a mark, WIDTH over (IN) a
// width), else by the whole text.
std::vector<Column> bandColumns(const std::vector<std::vector<PlacedLine>>& rows, size_t header, size_t first,
                                size_t last);

// A table with two or more columns that count one floor's units (G.F., F.F.,
// S.F.; 2ND FLOOR; LEVEL 1) and no quantity column gives each row the sum of
// its floors as its quantity; nullopt otherwise.
std::optional<std::string> floorTotal(const ScheduleRow& row, const std::vector<Column>& columns);

}  // namespace engine
