#include "engine/counting/schedules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using testing::sheetOf;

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
  auto rows = readSchedules({p.page}, {sheetOf(0, "A-6", "WINDOW SCHEDULE")});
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
    for (const auto& r : readSchedules({p.page}, {sheetOf(0, "A-6", "PLAN")})) marks.push_back(r.mark);
    EXPECT_EQ(marks, c.marks) << c.what;
  }
  // A row more than six text heights below the last accepted one ends the table.
  PageMaker gap(0);
  windowSchedule(gap, 200, 1500, {{"MARK", "SIZE", "QTY"}, {"W1"}});
  gap.line("W2", 200, 1450 - 20 - 61);
  EXPECT_EQ(readSchedules({gap.page}, {sheetOf(0, "A-6", "PLAN")}).size(), 1u);
}

// A header two or more lines tall, as door schedules draw it: DOOR over NO.
// is the mark, DOOR over TYPE and FRAME over TYPE the type, WIDTH over (IN)
// the width, and the numbers of the hardware notes above the header are no
// part of it. The title stands centred over the table, whose first columns
// begin left of the title itself.
TEST(Schedules, HeaderStackedOverSeveralLines) {
  PageMaker p(0);
  p.line("DOOR, FRAME & HARDWARE SCHEDULE", 200, 1500, 12);
  p.line("1", 400, 1470).line("2", 500, 1470);
  p.line("DOOR", 100, 1455).line("ROOM", 200, 1455);
  p.line("QTY", 300, 1445).line("DOOR", 400, 1445).line("FRAME", 500, 1445).line("WIDTH", 600, 1445);
  p.line("NO.", 100, 1435).line("NAME", 200, 1435);
  p.line("TYPE", 400, 1425).line("TYPE", 500, 1425).line("(IN)", 600, 1425);
  p.line("1", 100, 1400).line("MEN'S", 200, 1400).line("1", 300, 1400).line("1a", 400, 1400).line("2a", 500, 1400);
  p.line("36", 600, 1400);
  p.line("2", 100, 1380).line("WOMEN'S", 200, 1380).line("2", 300, 1380);
  auto rows = readSchedules({p.page}, {sheetOf(0, "A-1", "FLOOR PLAN")});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].mark, "1");
  EXPECT_EQ(rows[0].cell("description"), "MEN'S");  // ROOM over NAME: a room is a description
  EXPECT_EQ(rows[0].cell("qty"), "1");
  EXPECT_EQ(rows[0].cell("type"), "1a 2a");
  EXPECT_EQ(rows[0].cell("width"), "36");
  EXPECT_EQ(rows[1].mark, "2");
  EXPECT_EQ(rows[1].quantity(), 2);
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
  auto rows = readSchedules({p.page}, {sheetOf(0, "A-1", "FLOOR PLAN")});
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
  EXPECT_TRUE(readSchedules({flat.page}, {sheetOf(0, "A-1", "FLOOR PLAN")}).empty());
}

// Which header names the mark column, and which cells read as marks.
TEST(Schedules, MarkColumnHeaders) {
  struct Case {
    const char* what;
    std::vector<std::string> header;
    std::vector<std::string> marks;  // of the rows 101A, 3, M.D, with TYPE cells A, B, C
  } cases[] = {
      {"a suffix #", {"OPENING #", "SIZE", "TYPE"}, {"101A", "3", "M.D"}},
      {"DOOR NO.", {"DOOR NO.", "SIZE", "TYPE"}, {"101A", "3", "M.D"}},
      {"MARK #", {"MARK #", "SIZE", "TYPE"}, {"101A", "3", "M.D"}},
      {"TYPE MARK", {"TYPE MARK", "SIZE", "TYPE"}, {"101A", "3", "M.D"}},
      {"DOOR NUMBER", {"DOOR NUMBER", "SIZE", "TYPE"}, {"101A", "3", "M.D"}},
      {"STRUCTURE ID", {"STRUCTURE ID", "RIM", "TYPE"}, {"101A", "3", "M.D"}},
      {"SIGN NO.", {"SIGN NO.", "SIZE", "TYPE"}, {"101A", "3", "M.D"}},
      // Beside a plain MARK column, TYPE MARK is the type.
      {"MARK and TYPE MARK", {"MARK", "TYPE MARK", "SIZE"}, {"101A", "3", "M.D"}},
      // Without a mark column the TYPE column holds the marks.
      {"no mark column", {"ROOM NO.", "SIZE", "TYPE"}, {"A", "B", "C"}},
      {"neither", {"ROOM NO.", "SIZE", "FINISH"}, {}},
  };
  for (const auto& c : cases) {
    PageMaker p(0);
    windowSchedule(p, 200, 1500, {c.header, {"101A", "3'-0\" x 7'-0\"", "A"}, {"3", "", "B"}, {"M.D", "", "C"}});
    std::vector<std::string> marks;
    auto rows = readSchedules({p.page}, {sheetOf(0, "A-6", "SCHEDULES")});
    for (const auto& r : rows) marks.push_back(r.mark);
    EXPECT_EQ(marks, c.marks) << c.what;
    if (c.header[1] == "TYPE MARK" && !rows.empty()) { EXPECT_EQ(rows[0].cell("type"), "3'-0\" x 7'-0\"") << c.what; }
  }
}

// An opening schedule whose serial-number heading runs into the TYPE heading
// in one line, with the units counted per floor: the marks are the types and
// each row's quantity is the sum of its floors; a QTY column, where there is
// one, stays the quantity.
TEST(Schedules, SerialHeadingAndUnitsPerFloor) {
  auto table = [](const char* lastHeader) {
    PageMaker p(0);
    p.line("OPENING SCHEDULE", 100, 1500, 12);
    p.line("S.No. Type", 100, 1470);  // 10 characters, 50 points: Type centred near 140
    p.line("DIMENSION", 200, 1470).line("G.F.", 300, 1470).line("F.F.", 350, 1470).line(lastHeader, 400, 1470);
    auto row = [&](const char* n, const char* type, const char* gf, const char* ff, const char* last, double y) {
      p.line(n, 102, y).line(type, 132, y).line("3'-0\" x 7'-0\"", 200, y);
      p.line(gf, 302, y).line(ff, 352, y).line(last, 402, y);
    };
    row("1", "D3", "8", "4", "3", 1450);
    row("2", "M.D", "1", "0", "0", 1430);
    return readSchedules({p.page}, {sheetOf(0, "A-0", "SITE PLAN")});
  };
  auto rows = table("S.F.");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].mark, "D3");
  EXPECT_EQ(rows[0].cell("size"), "3'-0\" x 7'-0\"");
  EXPECT_EQ(rows[0].quantity(), 15);
  EXPECT_EQ(rows[1].mark, "M.D");
  EXPECT_EQ(rows[1].quantity(), 1);
  auto counted = table("QTY");
  ASSERT_EQ(counted.size(), 2u);
  EXPECT_EQ(counted[0].quantity(), 3);
}

// A schedule drawn on its side: the marks head the columns, the elevations
// stand between them and the attribute rows, and each column is one row; a
// column headed AG03/04 is two; a second band of marks goes on below.
TEST(Schedules, MarksHeadingTheColumns) {
  PageMaker p(0);
  testing::sidewaysWindowSchedule(p, 200, 1650, "WINDOW SCHEDULE");
  auto rows = readSchedules({p.page}, {sheetOf(0, "A-20", "WINDOW SCHEDULE")});
  std::vector<std::string> marks;
  for (const auto& r : rows) marks.push_back(r.mark);
  ASSERT_EQ(marks, (std::vector<std::string>{"AG01", "AG02", "AG03", "AG04", "AF01", "AF02"}));
  EXPECT_EQ(rows[0].cell("type"), "CASEMENT");
  EXPECT_EQ(rows[0].size(), "1200 x 1500");
  EXPECT_EQ(rows[0].quantity(), 2);  // 2 OFF
  EXPECT_EQ(rows[0].cell("description"), "TIMBER CASEMENT WINDOW DOUBLE GLAZED");
  EXPECT_EQ(rows[0].schedule, "WINDOW SCHEDULE");
  EXPECT_EQ(rows[0].loc.text, "AG01  CASEMENT  1200  1500  2 OFF  TIMBER CASEMENT WINDOW DOUBLE GLAZED");
  EXPECT_EQ(rows[2].quantity(), 2);
  EXPECT_EQ(rows[3].size(), "1200 x 1200");
  EXPECT_EQ(rows[5].size(), "900 x 2100");
  // The elevations' sizes and pane names are no part of any row.
  for (const auto& r : rows)
    for (const auto& [name, text] : r.cells) EXPECT_EQ(text.find("OPENING LIGHT"), std::string::npos) << r.mark;

  // Labels with their unit, of two lines with the values between them, and
  // in British words.
  PageMaker doors(0);
  doors.line("DOOR SCHEDULE", 200, 1650, 14).line("DOOR TYPE", 200, 1600);
  doors.line("DT01", 500, 1600).line("DT02", 650, 1600);
  doors.line("WIDTH (MM)", 200, 1300).line("926", 500, 1300).line("826", 650, 1300);
  doors.line("QUANTITY", 200, 1280).line("2 OFF", 500, 1274).line("1 OFF", 650, 1274).line("REQUIRED", 200, 1268);
  doors.line("STRUCTURAL OPENING", 200, 1240).line("1010 x 2110", 500, 1240).line("910 x 2110", 650, 1240);
  auto typed = readSchedules({doors.page}, {sheetOf(0, "A-21", "DOOR SCHEDULE")});
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].mark, "DT01");
  EXPECT_EQ(typed[0].cell("width"), "926");
  EXPECT_EQ(typed[0].quantity(), 2);
  EXPECT_EQ(typed[1].quantity(), 1);
  EXPECT_EQ(typed[1].size(), "910 x 2110");

  // A row of marks without attribute rows beneath it is no schedule; nor is
  // one whose side names no known columns.
  PageMaker bare(0);
  bare.line("WINDOW SCHEDULE", 200, 1650, 14);
  bare.line("AG01", 500, 1600).line("AG02", 650, 1600).line("1200", 500, 1560).line("900", 650, 1560);
  bare.line("COLOUR", 200, 1300).line("WHITE", 500, 1300).line("GREY", 650, 1300);
  EXPECT_TRUE(readSchedules({bare.page}, {sheetOf(0, "A-20", "WINDOW SCHEDULE")}).empty());
}

// A schedule drawn as Revit and most CAD programs draw one: the title in a
// ruled cell as wide as its table, the header's cells and each row between
// rules, the columns parted by rules. Columns from x by their widths; rows
// 14 points apart from top - 40.
struct FramedTable {
  std::string title;
  double x = 0, top = 0;
  std::vector<double> widths;
  std::vector<std::vector<std::string>> rows;  // the header first; a cell may wrap ("TW207\n2")
};

void drawFramed(PageMaker& p, const FramedTable& t) {
  double right = t.x;
  for (double w : t.widths) right += w;
  auto across = [&](double y) { p.page.tables.across.push_back({y, t.x, right}); };
  auto down = [&](double x, double from, double to) { p.page.tables.down.push_back({x, from, to}); };
  // The title's cell.
  p.line(t.title, (t.x + right) / 2 - 40, t.top, 9);
  across(t.top - 6), across(t.top + 14);
  down(t.x, t.top - 6, t.top + 14), down(right, t.top - 6, t.top + 14);
  double y = t.top - 30, bottom = y + 14;
  for (const auto& row : t.rows) {
    size_t lines = 1;
    double cx = t.x;
    for (size_t c = 0; c < row.size(); ++c) {
      size_t n = 0;
      std::string cell = row[c];
      while (!cell.empty()) {
        size_t cut = cell.find('\n');
        p.line(cell.substr(0, cut), cx + 3, y - 12.0 * static_cast<double>(n), 9);
        ++n;
        cell = cut == std::string::npos ? "" : cell.substr(cut + 1);
      }
      lines = std::max(lines, n);
      cx += t.widths[c];
    }
    y -= 14.0 * static_cast<double>(lines);
    across(y + 11);
  }
  double cx = t.x;
  for (double w : t.widths) down(cx, y + 11, bottom), cx += w;
  down(right, y + 11, bottom);
  across(bottom);
  auto byLevel = [](const RuledLine& a, const RuledLine& b) { return a.at < b.at; };
  std::sort(p.page.tables.across.begin(), p.page.tables.across.end(), byLevel);
  std::sort(p.page.tables.down.begin(), p.page.tables.down.end(), byLevel);
}

// Two framed schedules side by side on the same baselines are two tables; a
// short name set left in a wide column stays in its column; a Revit Type
// Mark heads the marks and Count gives each type's count.
TEST(Schedules, FramedTablesSideBySide) {
  PageMaker p(0);
  drawFramed(p, {"WINDOW SCHEDULE - SIMPLIFIED",
                 100,
                 1500,
                 {60, 220, 50},
                 {{"Type Mark", "Family", "Count"}, {"01", "Window-Casement", "7"}, {"02", "Picture", "4"}}});
  drawFramed(p, {"EXTERIOR DOORS",
                 440,
                 1500,
                 {40, 200, 50},
                 {{"Type\nMark", "Family", "Count"}, {"01", "Entry Door", "1"}, {"02", "Door-Outswing-Single", "2"}}});
  auto rows = readSchedules({p.page}, {sheetOf(0, "A600", "SCHEDULES")});
  std::vector<std::string> read;
  for (const auto& r : rows) read.push_back(r.schedule + " " + r.mark + " " + r.description() + " " + r.cell("qty"));
  EXPECT_EQ(read, (std::vector<std::string>{
                      "WINDOW SCHEDULE - SIMPLIFIED 01 Window-Casement 7", "WINDOW SCHEDULE - SIMPLIFIED 02 Picture 4",
                      "EXTERIOR DOORS 01 Entry Door 1", "EXTERIOR DOORS 02 Door-Outswing-Single 2"}));
  EXPECT_EQ(scheduledCategory(rows[2]), CategoryKey::door);  // EXTERIOR DOORS names its series
}

// A table of one row per unit (a Revit window schedule by room): one row per
// Type Mark with its count; a mark its cell wrapped is one mark; a
// designation that repeats the mark in most rows and reads another in one
// is kept on the mark's row.
TEST(Schedules, OneRowPerUnit) {
  PageMaker p(0);
  drawFramed(p, {"Window Schedule",
                 100,
                 1500,
                 {50, 60, 60, 200},
                 {{"From Room:\nNumber", "Type\nMark", "Designation", "Type Comments"},
                  {"502", "CW15", "CW15", "Casement windows;\nSCR @ 20\""},
                  {"401", "CW15", "CW15", "Casement windows"},
                  {"100", "CW17", "CW16", "Casement windows"},
                  {"100", "CW17", "CW16", "Casement windows"},
                  {"201", "TW207\n2", "TW207\n2", "Double hung"}}});
  auto rows = readSchedules({p.page}, {sheetOf(0, "A-800", "Window and Door Schedule")});
  std::vector<std::string> read;
  for (const auto& r : rows) read.push_back(r.mark + " " + r.cell("qty") + " " + r.alsoWritten);
  EXPECT_EQ(read, (std::vector<std::string>{"CW15 2 ", "CW17 2 CW16", "TW2072 1 "}));
  EXPECT_EQ(rows[0].description(), "Casement windows; SCR @ 20\"");
  EXPECT_EQ(scheduledCategory(rows[1]), CategoryKey::window);  // a Revit CW is no curtain wall here
}

// A schedule printed on every sheet is one schedule, read once, however a
// copy's cell picks up a stray line of its sheet (a grid bubble's letter).
TEST(Schedules, PrintedOnEverySheet) {
  std::vector<PageText> pages;
  for (int i = 0; i < 3; ++i) {
    PageMaker p(i);
    drawFramed(p, {"DOORS",
                   100,
                   1500,
                   {40, 200, 50, 60},
                   {{"Type\nMark", "Family", "Count", "Height"},
                    {"01", "Entry Door", "1", "7' - 0\""},
                    {"01", "Door-Sidelight", "1", "7' - 0\""},
                    {"39", "Door-Double", "1", i == 2 ? "C 6' - 8\"" : "6' - 8\""}}});
    pages.push_back(p.page);
  }
  auto rows = readSchedules(pages, {sheetOf(0, "A104", ""), sheetOf(1, "A105", ""), sheetOf(2, "A107", "")});
  std::vector<std::string> marks;
  for (const auto& r : rows) marks.push_back(r.mark + " " + r.sheet);
  EXPECT_EQ(marks, (std::vector<std::string>{"01 A104", "01 A104", "39 A104"}));
}

// Quantity headings of British and Commonwealth schedules.
TEST(Schedules, QuantityHeadings) {
  for (const char* heading : {"NO. OFF", "QUANTITY REQUIRED", "NO. REQUIRED", "QTY REQ'D", "NO. REQ'D", "QTY"}) {
    PageMaker p(0);
    windowSchedule(p, 200, 1500, {{"MARK", "SIZE", heading}, {"W1", "3'-0\" x 5'-0\"", "2 OFF"}});
    auto rows = readSchedules({p.page}, {sheetOf(0, "A-6", "SCHEDULES")});
    ASSERT_EQ(rows.size(), 1u) << heading;
    EXPECT_EQ(rows[0].quantity(), 2) << heading;
  }
}

// What a scheduled mark stands for: in a schedule of doors or windows the
// row's own words decide, else its title, else a tag rule; in a mixed
// schedule without words, the letters of its code.
TEST(Schedules, CategoryOfAScheduledMark) {
  struct Case {
    const char* title;
    const char* mark;
    const char* category;
    const char* description = "";
  } cases[] = {
      {"DOOR, FRAME & HARDWARE SCHEDULE", "1", "door"},
      {"WINDOW SCHEDULE", "101A", "window"},
      {"STORM STRUCTURE SCHEDULE", "S-4", "drainage"},
      {"SIGN SCHEDULE", "A", "signs"},
      {"STOREFRONT SCHEDULE", "A", "opening"},
      {"OPENING SCHEDULE", "SD", "door"},
      {"OPENING SCHEDULE", "M.D", "door"},
      {"OPENING SCHEDULE", "FW13", "window"},
      {"WINDOW & DOOR SCHEDULE", "V2", "window"},
      {"OPENING SCHEDULE", "A", "opening"},
      {"OPENING SCHEDULE", "D3", "door"},  // its tag rule decides
      {"DOOR SCHEDULE", "W1", "door"},     // the schedule names its series, whatever the letters
      {"WINDOW SCHEDULE", "CW15", "window", "Casement windows; Modified Colonial"},
      {"WINDOW AND DOOR SCHEDULE", "AF02", "door", "TIMBER SIDE HUNG DOOR"},
      {"WINDOW & DOOR SCHEDULE", "AF02", "window", "CASEMENT WINDOW"},
      {"WINDOW & DOOR SCHEDULE", "AF02", "opening", "DOOR WITH SIDE WINDOW"},
      {"WINDOW SCHEDULE", "AF02", "door", "TIMBER SIDE HUNG DOOR"},  // its own words first
      {"WINDOW SCHEDULE", "AG02", "opening", "2 TOP HUNG WINDOWS AND DOUBLE DOOR"},
      {"WINDOW SCHEDULE", "AF06", "opening", "ALUMINIUM SHOPFRONT"},
  };
  for (const auto& c : cases) {
    ScheduleRow r;
    r.mark = c.mark;
    r.schedule = c.title;
    if (*c.description) r.cells["description"] = c.description;
    EXPECT_EQ(nameOf(scheduledCategory(r)), c.category) << c.title << " " << c.mark << " " << c.description;
  }
}

}  // namespace
}  // namespace engine
