#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/counting/count_items.h"
#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using testing::PlanSet;

// One printed row: each cell's text at its x, all on one baseline.
using Row = std::vector<std::pair<std::string, double>>;

void print(PageMaker& p, const Row& row, double y, double size = 8) {
  for (const auto& [text, x] : row) p.line(text, x, y, size);
}

std::map<std::string, const TakeoffItem*> byDescription(const Counting& c, const std::string& prefix) {
  std::map<std::string, const TakeoffItem*> out;
  for (const auto& i : c.items)
    if (i.key.rfind(prefix, 0) == 0) out[i.description] = &i;
  return out;
}

// A highway general summary as a state DOT prints it: one quantity column
// per plan sheet under a SHEET NUMBER heading, the pay item number and its
// extension, the grand total in its own column, units in words,
// descriptions that wrap, section headings, and the contract's lump sums.
// The header is three lines tall, each heading centred in its cell: one-line
// headings (ITEM, UNIT, DESCRIPTION) on the middle baseline, two-line ones
// (ITEM over EXT, GRAND over TOTAL) above and below it, and the heading of
// the wide description column far from its neighbours. Its title stands in
// the title block only, letter-spaced and on its side.
PageMaker generalSummary() {
  PageMaker p(0);
  print(p, {{"SHEET NUMBER", 108}, {"ITEM", 276}, {"GRAND", 326}}, 1500);
  print(p, {{"ITEM", 232}, {"UNIT", 380}, {"DESCRIPTION", 620}, {"SEE SHEET", 900}}, 1490);
  print(p, {{"5", 110}, {"6", 150}, {"7", 190}, {"EXT", 280}, {"TOTAL", 328}}, 1480);
  double y = 1456;
  auto next = [&](const Row& row, double step = 20) {
    print(p, row, y);
    y -= step;
  };
  next({{"614", 232}, {"11110", 276}, {"LUMP", 330}, {"LUMP", 380}, {"MAINTAINING TRAFFIC", 412}});
  next({{"624", 232}, {"10000", 276}, {"LUMP", 330}, {"LUMP", 380}, {"MOBILIZATION", 412}});
  next({{"623", 232}, {"10000", 276}, {"LUMP", 330}, {"LUMP", 380}, {"CONSTRUCTION LAYOUT STAKES AND SURVEYING", 412}});
  next({{"PAVEMENT", 624}}, 24);
  next({{"52,000", 100},
        {"51,855", 140},
        {"52,000", 180},
        {"421", 232},
        {"50010", 276},
        {"155,855", 324},
        {"SQ YD", 378},
        {"MICROSURFACING", 412},
        {"12", 914}});
  next({{"521", 104},
        {"520", 144},
        {"522", 184},
        {"621", 232},
        {"00100", 276},
        {"1,563", 328},
        {"EACH", 380},
        {"RAISED PAVEMENT MARKERS, AS", 412}},
       10);
  next({{"PER PLAN", 412}});  // the description wrapped onto its second line
  next({{"7.00", 104},
        {"7.00", 144},
        {"7.00", 184},
        {"644", 232},
        {"00100", 276},
        {"21.00", 328},
        {"MILE", 380},
        {"EDGE LINE, 4\"", 412}});
  next({{"3.50", 104},
        {"3.50", 144},
        {"3.50", 184},
        {"644", 232},
        {"00300", 276},
        {"10.50", 328},
        {"MILE", 380},
        {"CENTER LINE", 412}});
  next({{"1,240", 140}, {"644", 232}, {"00500", 276}, {"1,240", 328}, {"FT", 384}, {"STOP LINE", 412}});
  next({{"3,400", 180}, {"202", 232}, {"23000", 276}, {"3,400", 328}, {"SQ YD", 378}, {"PAVEMENT REMOVED", 412}});
  next(
      {{"4.2", 184}, {"614", 232}, {"22000", 276}, {"4.2", 332}, {"MILE", 380}, {"WORK ZONE EDGE LINE, CLASS I", 412}});
  next({{"2.5", 144}, {"659", 232}, {"00300", 276}, {"2.5", 332}, {"ACRE", 380}, {"SEEDING AND MULCHING", 412}});
  next({{"6", 184}, {"626", 232}, {"00110", 276}, {"6", 336}, {"EACH", 380}, {"BARRIER REFLECTOR", 412}});
  next(
      {{"2", 184}, {"614", 232}, {"12500", 276}, {"2", 336}, {"EACH", 380}, {"PORTABLE CHANGEABLE MESSAGE SIGN", 412}});
  // The title block.
  p.line("G EN ER A L", 2500, 600, 14, 90).line("S U M M A R Y", 2500, 700, 14, 90);
  return p;
}

TEST(QuantityTables, AGeneralSummaryGivesEachInScopeRowItsTotalAndUnit) {
  // Whether or not the sheet's title was read, the header names the table.
  for (const char* title : {"GENERAL SUMMARY", ""}) {
    SCOPED_TRACE(title);
    const std::string named = *title ? " GENERAL SUMMARY" : "";
    Counting c = PlanSet().add(generalSummary(), "2", title).count();
    auto rows = byDescription(c, "A:");
    struct Expect {
      const char* description;
      double quantity;
      const char* unit;
      const char* category;
      const char* work;
      const char* spec;
    } expected[] = {
        {"Microsurfacing", 155855, "SY", "asphalt", "new", "421 50010"},
        {"Raised Pavement Markers, As Per Plan", 1563, "EA", "striping", "new", "621 00100"},
        {"Edge Line, 4\"", 110880, "LF", "striping", "new", "644 00100"},
        {"Center Line", 55440, "LF", "striping", "new", "644 00300"},
        {"Stop Line", 1240, "LF", "striping", "new", "644 00500"},
        {"Pavement Removed", 3400, "SY", "asphalt", "removal", "202 23000"},
        {"Work Zone Edge Line, Class I", 22176, "LF", "striping", "new", "614 22000"},
        {"Seeding And Mulching", 2.5, "AC", "erosion", "new", "659 00300"},
    };
    for (const auto& e : expected) {
      ASSERT_TRUE(rows.count(e.description)) << e.description;
      const TakeoffItem& r = *rows[e.description];
      EXPECT_EQ(r.quantity, e.quantity) << e.description;
      EXPECT_EQ(r.unit, e.unit) << e.description;
      EXPECT_EQ(nameOf(r.category), e.category) << e.description;
      EXPECT_EQ(r.work, e.work) << e.description;
      EXPECT_EQ(r.spec, e.spec) << e.description;
      EXPECT_TRUE(r.quantityKnown);
      EXPECT_EQ(r.status, ItemStatus::ok);
      EXPECT_EQ(r.source, ItemSource::table);
      EXPECT_EQ(r.sheets, std::vector<std::string>{"2"});
      ASSERT_EQ(r.locs.size(), 1u);
    }
    // Lump sums, the contract's items, a work zone's portable devices and an
    // item the takeoff has no category for are no rows; nor is a heading.
    EXPECT_EQ(rows.size(), std::size(expected)) << [&] {
      std::string all;
      for (const auto& [d, r] : rows) all += d + "; ";
      return all;
    }();
    const TakeoffItem& edge = *rows["Edge Line, 4\""];
    EXPECT_EQ(*edge.note, "from the quantity table" + named + " on 2; 21.00 MILE converted at 5,280 LF a mile");
    EXPECT_EQ(edge.locs[0].text, "21.00 MILE EDGE LINE, 4\"");
    EXPECT_EQ(*rows["Microsurfacing"]->note, "from the quantity table" + named + " on 2");
    // The wrapped row's location covers both of its lines (one line's box is
    // 8 points tall, the second line stands 10 below the first).
    const Location& rpm = rows["Raised Pavement Markers, As Per Plan"]->locs[0];
    EXPECT_NEAR(rpm.y1 - rpm.y0, 18, 0.01);
  }
}

// An engineer's quantity table on a site plan: its own title over it, a
// QUANTITY column and no total, a row whose cells the drawing ran together
// into one line, lump sums, and call-outs on the plan that name the same
// items.
PageMaker sitePlanWithQuantities() {
  PageMaker p(0);
  p.line("ESTIMATED QUANTITIES", 1840, 612, 10);
  print(p, {{"NO.", 1800}, {"QUANTITY", 1830}, {"UNIT", 1880}, {"DESCRIPTION", 1990}}, 596);
  double y = 580;
  for (const Row& row : std::vector<Row>{
           {{"1", 1802}, {"1,250", 1836}, {"LF", 1884}, {"SILT FENCE", 1912}},
           {{"2", 1802}, {"850", 1840}, {"LF", 1884}, {"4\" SOLID WHITE STRIPE", 1912}},
           {{"3", 1802}, {"250 LF 18\" RCP", 1840}},
           {{"4", 1802}, {"3", 1844}, {"EA", 1884}, {"CATCH BASIN", 1912}},
           {{"5", 1802}, {"1", 1844}, {"LS", 1884}, {"MOBILIZATION", 1912}},
           {{"6", 1802}, {"1", 1844}, {"LS", 1884}, {"STABILIZED CONSTRUCTION ENTRANCE", 1912}},
       }) {
    print(p, row, y);
    y -= 14;
  }
  p.line("SILT FENCE", 600, 1200);
  p.line("SILT FENCE", 1400, 300);
  p.line("CATCH BASIN", 800, 900);
  p.line("CATCH BASIN", 1000, 700);
  p.line("FIRE HYDRANT", 500, 500);
  return p;
}

TEST(QuantityTables, ATablesRowsAreCountedOnceAndNotAgainFromThePlan) {
  Counting c = PlanSet().add(sitePlanWithQuantities(), "C-2", "SITE PLAN").count();
  auto rows = byDescription(c, "A:");
  std::map<std::string, std::pair<double, std::string>> expected = {
      {"Silt Fence", {1250, "LF"}},
      {"4\" Solid White Stripe", {850, "LF"}},
      {"18\" Rcp", {250, "LF"}},
      {"Catch Basin", {3, "EA"}},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (const auto& [description, q] : expected) {
    ASSERT_TRUE(rows.count(description)) << description;
    EXPECT_EQ(rows[description]->quantity, q.first) << description;
    EXPECT_EQ(rows[description]->unit, q.second) << description;
    EXPECT_EQ(*rows[description]->note, "from the quantity table ESTIMATED QUANTITIES on C-2");
  }
  // The table's cells are no call-out and no named item; the plan's call-outs
  // of what the table states are not counted again; FIRE HYDRANT still is.
  EXPECT_TRUE(byDescription(c, "Q:").empty());
  auto keywords = byDescription(c, "K:");
  ASSERT_EQ(keywords.size(), 1u);
  EXPECT_EQ(keywords.begin()->first, "Fire hydrant");
}

TEST(QuantityTables, OnlyASummaryOfQuantitiesWithOneTotalPerRowGivesRows) {
  // The same header and rows under other titles.
  auto table = [](const std::string& title, const Row& header, const Row& row) {
    PageMaker p(0);
    if (!title.empty()) p.line(title, 1840, 612, 10);
    print(p, header, 596);
    print(p, row, 580);
    return p;
  };
  const Row header = {{"QUANTITY", 1830}, {"UNIT", 1880}, {"DESCRIPTION", 1990}};
  const Row row = {{"1,250", 1836}, {"LF", 1884}, {"SILT FENCE", 1912}};
  struct Case {
    const char* name;
    PageMaker page;
    const char* sheetTitle;
    size_t rows;
  } cases[] = {
      {"its own title", table("SUMMARY OF QUANTITIES", header, row), "EROSION CONTROL PLAN", 1},
      {"the sheet's title", table("", header, row), "ESTIMATE OF QUANTITIES", 1},
      {"a title of one word", table("QUANTITIES", header, row), "EROSION CONTROL PLAN", 1},
      {"a table of another kind", table("PIPE DATA", header, row), "EROSION CONTROL PLAN", 0},
      {"no title, a header of pay items", table("", header, row), "EROSION CONTROL PLAN", 1},
      {"no title, no unit column", table("", {{"QUANTITY", 1830}, {"DESCRIPTION", 1990}}, row), "EROSION CONTROL PLAN",
       0},
      {"a sub-summary carried to the general summary", table("EROSION CONTROL SUBSUMMARY", header, row),
       "EROSION CONTROL PLAN", 0},
      {"one sheet's quantities", table("ESTIMATED QUANTITIES THIS SHEET", header, row), "EROSION CONTROL PLAN", 0},
      {"a schedule on a summary sheet", table("INLET PROTECTION SCHEDULE", header, row), "GENERAL SUMMARY", 0},
      {"one column of quantities and no total",
       table("SUMMARY OF QUANTITIES", {{"AREA A", 1840}, {"UNIT", 1890}, {"DESCRIPTION", 1990}},
             {{"850", 1844}, {"LF", 1892}, {"SILT FENCE", 1912}}),
       "EROSION CONTROL PLAN", 1},
      {"a quantity per location and no total",
       table("SUMMARY OF QUANTITIES", {{"AREA A", 1790}, {"AREA B", 1840}, {"UNIT", 1890}, {"DESCRIPTION", 1990}},
             {{"400", 1794}, {"850", 1844}, {"LF", 1892}, {"SILT FENCE", 1912}}),
       "EROSION CONTROL PLAN", 0},
  };
  for (auto& c : cases) {
    Counting got = PlanSet().add(c.page, "C-4", c.sheetTitle).count();
    EXPECT_EQ(byDescription(got, "A:").size(), c.rows) << c.name;
  }
  // A sheet's untitled table of pay items, in a set whose summary carries
  // its totals: the summary's rows alone.
  Counting both =
      PlanSet()
          .add(table("", header, {{"400", 1836}, {"LF", 1884}, {"SILT FENCE", 1912}}), "C-4", "EROSION CONTROL PLAN")
          .add(table("SUMMARY OF QUANTITIES", header, row), "C-9", "SUMMARY")
          .count();
  auto rows = byDescription(both, "A:");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.begin()->second->quantity, 1250);
}

}  // namespace
}  // namespace engine
