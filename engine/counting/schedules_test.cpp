#include <gtest/gtest.h>

#include "engine/counting/schedules.h"
#include "engine/counting/test_pages.h"

namespace engine {
namespace {

using testing::PageMaker;
using testing::sheet;

// A window schedule at the given x: title, header and rows 20 points apart.
PageMaker& windowSchedule(PageMaker& p, double x, double top, const std::vector<std::vector<std::string>>& rows) {
  p.line("WINDOW SCHEDULE", x, top, 12);
  double y = top - 30;
  for (const auto& r : rows) {
    for (size_t c = 0; c < r.size(); ++c)
      if (!r[c].empty()) p.line(r[c], x + 100.0 * c, y);
    y -= 20;
  }
  return p;
}

TEST(Schedules, RowsIntoNamedColumns) {
  PageMaker p(0);
  windowSchedule(p, 200, 1500,
                 {{"MARK", "SIZE", "QTY", "TYPE", "HARDWARE SET"},
                  {"W1", "3'-0\" x 5'-0\"", "2 EA", "CASEMENT", "H1"},
                  {"NOTE: TEMPERED", "", "", "", ""},  // a miss
                  {"W-2A", "", "1-2", "", ""},
                  {"W3", "", "1.5", "", ""}});
  auto rows = readSchedules({p.page}, {sheet(0, "A-6", "WINDOW SCHEDULE")});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].mark, "W1");
  EXPECT_EQ(rows[0].cell("size"), "3'-0\" x 5'-0\"");
  EXPECT_EQ(rows[0].cell("hardware set"), "H1");
  EXPECT_EQ(rows[0].quantity(), 2);
  EXPECT_EQ(rows[0].schedule, "WINDOW SCHEDULE");
  EXPECT_EQ(rows[0].sheet, "A-6");
  EXPECT_EQ(rows[0].loc.text, "W1  3'-0\" x 5'-0\"  2 EA  CASEMENT  H1");
  EXPECT_EQ(rows[1].mark, "W-2A");
  // The quantity is the cell's first number.
  EXPECT_EQ(rows[1].quantity(), 1);
  EXPECT_EQ(rows[2].quantity(), 1.5);
}

TEST(Schedules, WhereATableIsNotReadOrEnds) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> marks;
  } cases[] = {
      {"header in the sixth row", {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"MARK", "SIZE", "QTY"}, {"W1", "X", "1"}}, {}},
      {"header of two cells", {{"MARK", "SIZE"}, {"W1", "X"}}, {}},
      {"two misses go on, a third ends it",
       {{"MARK", "SIZE", "QTY"}, {"W1"}, {"", "NOTE"}, {"", "NOTE"}, {"W2"}, {"", "N"}, {"", "N"}, {"", "N"}, {"W4"}},
       {"W1", "W2"}},
      {"marks read and missed",
       {{"MARK", "SIZE", "QTY"}, {"101"}, {"W 1"}, {"AB"}, {"ABC"}, {"STMH-1234"}, {"12345"}, {"A"}},
       {"101", "AB", "STMH-1234", "A"}},
  };
  for (const auto& c : cases) {
    PageMaker p(0);
    windowSchedule(p, 200, 1500, c.rows);
    std::vector<std::string> marks;
    for (const auto& r : readSchedules({p.page}, {sheet(0, "A-6", "PLAN")})) marks.push_back(r.mark);
    EXPECT_EQ(marks, c.marks) << c.what;
  }
  // A row more than six text heights below the last accepted one ends the table.
  PageMaker gap(0);
  windowSchedule(gap, 200, 1500, {{"MARK", "SIZE", "QTY"}, {"W1"}});
  gap.line("W2", 200, 1450 - 20 - 61);
  EXPECT_EQ(readSchedules({gap.page}, {sheet(0, "A-6", "PLAN")}).size(), 1u);
}

// A schedule that reads upright on a sheet shown turned 270 degrees: its text
// runs at -90 degrees in page space, its rows stack along page x.
TEST(Schedules, UprightOnARotatedSheet) {
  PageMaker p(0, 1728, 2592, 270);
  // Viewed (vx, vy) of page (x, y) on /Rotate 270: vx = 2592 - y, vy = 1728 - x.
  auto at = [&](const std::string& text, double vx, double vy, double size = 10) {
    p.line(text, 1728 - vy, 2592 - vx, size, -90);
  };
  at("DOOR SCHEDULE", 300, 200, 12);
  const char* header[] = {"MARK", "SIZE", "QTY"};
  for (int c = 0; c < 3; ++c) at(header[c], 300 + 100 * c, 230);
  at("A", 300, 250);
  at("3'-0\" x 7'-0\"", 400, 250);
  at("2", 500, 250);
  at("B", 300, 270);
  auto rows = readSchedules({p.page}, {sheet(0, "A-1", "FLOOR PLAN")});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].mark, "A");
  EXPECT_EQ(rows[0].cell("size"), "3'-0\" x 7'-0\"");
  EXPECT_EQ(rows[0].quantity(), 2);
  EXPECT_EQ(rows[1].mark, "B");
  // The row's location is where it shows on the sheet: across from 300 to
  // 505 points, its baseline at 250 points down.
  EXPECT_NEAR(rows[0].loc.inX, 402.5 / 72, 0.05);
  EXPECT_NEAR(rows[0].loc.inY, 250 / 72.0, 0.1);
  // Read in page points as the table stands, the rows run sideways: nothing.
  PageMaker flat = p;
  flat.page.rotate = 0;
  EXPECT_TRUE(readSchedules({flat.page}, {sheet(0, "A-1", "FLOOR PLAN")}).empty());
}

}  // namespace
}  // namespace engine
