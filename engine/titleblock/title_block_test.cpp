#include "engine/titleblock/title_block.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/paths/vector_paths.h"
#include "engine/sheet/lines.h"
#include "engine/sheet/ruled_lines.h"
#include "engine/testing/pages.h"
#include "engine/titleblock/field_labels.h"

namespace engine {
namespace {

struct L {
  const char* text;
  double x, y, size;
};

// A page of separate lines; each line's width follows from its characters.
PageText page(std::vector<L> ls, double w = 1000, double h = 1000, int rotate = 0, int index = 0) {
  PageText p;
  p.page = index;
  p.width = w;
  p.height = h;
  p.rotate = rotate;
  for (const auto& l : ls) {
    auto lines = assembleLines({pdf::TextRun{l.text, {l.size, 0, 0, l.size, l.x, l.y}, 0, l.size}}, index);
    p.lines.insert(p.lines.end(), lines.begin(), lines.end());
  }
  return p;
}

TEST(TitleBlock, Patterns) {
  struct Number {
    const char* text;
    bool is;
  } numbers[] = {{"C3", true},         {"C-3", true}, {"C 3", true},  {"A2.1B", true},  {"SHEET NO. C-3", true},
                 {"sheet: c-3", true}, {"3A", false}, {"101", false}, {"ABCD1", false}, {"C-3 OF 9", false}};
  for (const auto& c : numbers) EXPECT_EQ(isSheetNumber(c.text), c.is) << c.text;

  struct Label {
    const char* text;
    bool is;
  } labels[] = {{"DATE: 01/02/2024", true}, {"12/01/2024", true},   {"2024-01-05", true}, {"1234", true},
                {"JAN 05, 2024", true},     {"Project:", true},     {"No. 5", true},      {"NOTES", false},
                {"BYPASS ROAD", false},     {"GRADING PLAN", false}};
  for (const auto& c : labels) EXPECT_EQ(isTitleBlockLabel(c.text), c.is) << c.text;

  struct Scale {
    const char* text;
    const char* scale;
  } scales[] = {{"SCALE: 1 IN = 30 FT", "1 IN = 30 FT"},
                {"1\" = 30'", "1\" = 30'"},
                {"1/8 IN. = 1 FT", "1/8 IN. = 1 FT"},
                {"1 1/2 IN = 1 FT", "1 1/2 IN = 1 FT"},
                {"SCALE 1/4\"=1'-0\"", "1/4\"=1'-0\""},
                {"1''  =  20.5 ft.", "1'' = 20.5 ft."},
                {"N.T.S.", "N.T.S."},
                {"SCALE: NTS", "NTS"},
                {"not to scale", "not to scale"},
                {"AS SHOWN", ""},  // only a scale field says AS SHOWN
                {"1 = 30", ""},
                {"SCALE", ""},
                {"SCALE:NTS", "NTS"},
                {"(N.T.S.)", "N.T.S."},
                {"LABEL REQUIREMENTS", ""},
                {"12 COMPONENTS AS SHOWNN", ""},
                {"THIS IS SHOWN", ""},
                {"DETAILS NOT TO SCALE.", "NOT TO SCALE"}};
  for (const auto& c : scales) EXPECT_EQ(findScale(c.text), c.scale) << c.text;

  // What a title block prints beside the title, never in it.
  struct Beside {
    const char* text;
    bool is;
  } beside[] = {{"ООО \"УНИСЕРВИС\"", true},        {"Goodwyn Mills & Cawood, INC", true},
                {"ALAN P. HILLA, JR., P.E.", true}, {"732.414.2661 www.h2m.com", true},
                {"(317) 296-7400", true},           {"Madison, WI 53703", true},
                {"212 W 10th St, STE F125", true},  {"AALSETH RESIDENCE - 03/18/2019", true},
                {"FIRST FLOOR PLAN", false},        {"SITE PLAN & ROOF PLAN", false},
                {"BRIDAL SUITE PLAN", false},       {"\u041F\u043B\u0430\u043D 2-\u0433\u043E", false},
                {"PAVEMENT CALCULATIONS", false},   {"OPTION 1 LEVEL 2", false},
                {"SITE PLAN - ACME LLC", false}};
  for (const auto& c : beside) EXPECT_EQ(titleblock::namesSomeone(c.text), c.is) << c.text;
}

TEST(TitleBlock, NumberIsReadInTheZoneOnly) {
  struct Case {
    const char* name;
    double x, y;
    int rotate;
    const char* number;
  } cases[] = {
      {"bottom-right corner", 900, 50, 0, "C-3"},
      {"top-left quarter", 50, 900, 0, ""},
      {"right 30% as viewed on a turned page", 100, 500, 90, "C-3"},
      {"same spot unturned is outside", 100, 500, 0, ""},
  };
  for (const auto& c : cases) {
    Sheet s = readTitleBlock(page({{"SHEET NO. C-3", c.x, c.y, 10}}, 1000, 600, c.rotate));
    EXPECT_EQ(s.number, c.number) << c.name;
  }
}

TEST(TitleBlock, HigherScoreWins) {
  // 9 points at position sum 1.9 scores 19.26; 12 points at 0.9 scores 18.48.
  Sheet s = readTitleBlock(page({{"C-1", 0, 100, 12}, {"C-2", 950, 50, 9}}));
  EXPECT_EQ(s.number, "C-2");
  // At equal size the one further right and lower wins, the earlier on a tie.
  EXPECT_EQ(readTitleBlock(page({{"A1", 800, 100, 10}, {"A2", 850, 90, 10}})).number, "A2");
  EXPECT_EQ(readTitleBlock(page({{"A1", 800, 100, 10}, {"A2", 800, 100, 10}})).number, "A1");
}

TEST(TitleBlock, TitleAndScaleAroundTheNumber) {
  Sheet s = readTitleBlock(page({
      {"GRADING AND", 820, 160, 14},
      {"DRAINAGE PLAN", 820, 140, 14},
      {"prepared for the owner", 820, 125, 10},  // below 0.9 of the largest candidate
      {"DATE: 01/02/2024", 820, 110, 16},
      {"12/01/2024", 820, 105, 16},
      {"SCALE: 1 IN = 20 FT", 820, 100, 16},
      {"HORZ 1 IN = 20 FT", 880, 82, 8},
      {"VERT 1 IN = 2 FT", 880, 78, 8},
      {"SCALE: 1/4 IN = 1 FT", 600, 60, 8},
      {"C-3", 900, 80, 12},
      {"FAR AWAY TITLE", 100, 140, 14},  // more than 240 points to the side
  }));
  EXPECT_EQ(s.number, "C-3");
  EXPECT_EQ(s.title, "GRADING AND DRAINAGE PLAN");
  EXPECT_EQ(s.scale, "1 IN = 20 FT");  // the nearest scale line that is not HORZ or VERT
  Sheet far =
      readTitleBlock(page({{"SCALE: 1/4 IN = 1 FT", 600, 60, 8}, {"AS SHOWN", 10, 10, 8}, {"C-3", 900, 80, 12}}));
  EXPECT_EQ(far.scale, "1/4 IN = 1 FT");
  EXPECT_FALSE(readTitleBlock(page({{"C-3", 900, 80, 12}})).scale);
}

TEST(TitleBlock, TitleFallbacks) {
  // A large heading elsewhere stands in for a title.
  Sheet big = readTitleBlock(page({{"C-3", 900, 80, 12}, {"SITE PLAN", 100, 900, 24}, {"NOTES HERE", 100, 800, 14}}));
  EXPECT_EQ(big.title, "SITE PLAN");
  EXPECT_EQ(readTitleBlock(page({{"C-3", 900, 80, 12}, {"SITE PLAN", 100, 900, 14}})).title, "");
  // A page without a number: the text right of a SHEET TITLE label.
  Sheet labelled = readTitleBlock(page(
      {{"SHEET TITLE:", 100, 500, 10}, {"OTHER", 400, 500, 10}, {"GRADING PLAN", 200, 502, 10}, {"X", 50, 500, 10}}));
  EXPECT_EQ(labelled.number, "");
  EXPECT_EQ(labelled.title, "GRADING PLAN");
  EXPECT_EQ(labelled.widthIn, 13.9);
  // The nearest line to the right gives the title, whatever it reads; a
  // title written after its field's name in the same line is the title, a
  // reference there is none; a field without a value gives way to one with.
  Sheet nearest =
      readTitleBlock(page({{"SHEET TITLE:", 100, 500, 10}, {"S-1", 200, 500, 10}, {"FOUNDATION", 300, 500, 10}}));
  EXPECT_EQ(nearest.title, "S-1");
  EXPECT_EQ(readTitleBlock(page({{"SHEET TITLE: ROOF PLAN", 100, 500, 10}, {"FOUNDATION", 300, 500, 10}})).title,
            "ROOF PLAN");
  EXPECT_EQ(readTitleBlock(page({{"SHEET TITLE: SEE BELOW", 100, 500, 10}, {"FOUNDATION", 300, 500, 10}})).title, "");
  Sheet secondLabel = readTitleBlock(
      page({{"drawing  title :", 100, 500, 10}, {"SHEET TITLE", 100, 300, 10}, {"ROOF PLAN", 300, 300, 10}}));
  EXPECT_EQ(secondLabel.title, "ROOF PLAN");

  // The same label on a sheet shown turned 90 degrees, its text upright on
  // screen (running at 90 degrees in page space): viewed (vx, vy) is page
  // (vy, vx), so the title lies to the label's right as displayed.
  PageText turned;
  turned.width = 1000;
  turned.height = 1000;
  turned.rotate = 90;
  for (const L& l : {L{"SHEET TITLE:", 500, 100, 10}, L{"OTHER", 500, 400, 10}, L{"GRADING PLAN", 502, 200, 10},
                     L{"X", 500, 50, 10}, L{"BELOW", 560, 200, 10}}) {
    auto lines = assembleLines({pdf::TextRun{l.text, {0, l.size, -l.size, 0, l.x, l.y}, 0, l.size}}, 0);
    turned.lines.insert(turned.lines.end(), lines.begin(), lines.end());
  }
  EXPECT_EQ(readTitleBlock(turned).title, "GRADING PLAN");
}

// Real title blocks, each case a small set of 36 x 24 in sheets (2592 x 1728
// points; the title-block zone is x > 1814 or y < 380).
using testing::Placed;

struct Want {
  const char* number;
  const char* title;
  const char* scale;  // nullptr: none
};

struct SetCase {
  const char* name;
  std::vector<std::vector<Placed>> pages;
  std::vector<Want> sheets;
  int rotate = 0;
  std::vector<Box> cells = {};  // the title block's drawn cells, on every sheet
};

// The ruled lines of drawn cells, each a rectangle as a CAD export strokes it.
RuledLines drawnCells(const std::vector<Box>& cells) {
  DrawnPaths d;
  for (const Box& b : cells) {
    d.spans.push_back({static_cast<uint32_t>(d.pts.size()), 4, 0.5, false});
    d.pts.insert(d.pts.end(), {b.x0, b.y0, b.x1, b.y0, b.x1, b.y1, b.x0, b.y1});
  }
  return ruledLinesOf(d);
}

// Ordinary drawing text over the plan area: dimensions at 8 points.
std::vector<Placed> plan(std::vector<Placed> more) {
  std::vector<Placed> out;
  for (int i = 0; i < 60; ++i)
    out.push_back({"12'-" + std::to_string(i % 12) + "\"", 100.0 + 25 * i, 900.0 + 7 * i, 8});
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

void expectSet(const SetCase& c) {
  std::vector<PageText> pages;
  for (size_t i = 0; i < c.pages.size(); ++i) {
    pages.push_back(testing::pageOf(static_cast<int>(i), c.pages[i], c.rotate));
    pages.back().ruled = drawnCells(c.cells);
  }
  std::vector<Sheet> sheets = indexSheets(pages);
  ASSERT_EQ(sheets.size(), c.sheets.size()) << c.name;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Want& w = c.sheets[i];
    EXPECT_EQ(sheets[i].number, w.number) << c.name << ", sheet " << i + 1;
    EXPECT_EQ(sheets[i].title, w.title) << c.name << ", sheet " << i + 1;
    EXPECT_EQ(sheets[i].scale.value_or("(none)"), w.scale ? w.scale : "(none)") << c.name << ", sheet " << i + 1;
  }
}

// A cover sheet's drawing list under the given headings, with more lines.
std::vector<Placed> drawingList(std::vector<Placed> more) {
  std::vector<Placed> out = {{"A-101", 1900, 585, 8}, {"FIRST FLOOR PLAN", 2000, 585, 8},
                             {"A-102", 1900, 570, 8}, {"SECOND FLOOR PLAN", 2000, 570, 8},
                             {"A-201", 1900, 555, 8}, {"ELEVATIONS", 2000, 555, 8},
                             {"A-301", 1900, 540, 8}, {"SECTIONS", 2000, 540, 8}};
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

TEST(TitleBlock, NumbersOfRealSets) {
  std::vector<SetCase> cases = {
      {"a route name on every sheet numbers none of them",
       {{{"SR167", 2450, 60, 24}}, {{"SR167", 2450, 60, 24}}, {{"SR167", 2450, 60, 24}}},
       {{"", "", nullptr}, {"", "", nullptr}, {"", "", nullptr}}},
      {"the route name beside the sheets' own numbers",
       {{{"SR167", 2500, 40, 28}, {"C-1", 2300, 60, 20}},
        {{"SR167", 2500, 40, 28}, {"C-2", 2300, 60, 20}},
        {{"SR167", 2500, 40, 28}, {"C-3", 2300, 60, 20}}},
       {{"C-1", "", nullptr}, {"C-2", "", nullptr}, {"C-3", "", nullptr}}},
      {"a window tag at the plan's text size is no number", {plan({{"W4", 2000, 100, 8}})}, {{"", "", nullptr}}},
      {"the sheet number stands out from the plan's text",
       {plan({{"W4", 2000, 100, 8}, {"A-101", 2450, 60, 24}})},
       {{"A-101", "", nullptr}}},
      {"SHEET NO. over a bare number", {{{"SHEET NO.", 2400, 100, 6}, {"7", 2410, 70, 24}}}, {{"7", "", nullptr}}},
      {"DRAWING NO. beside its value", {{{"DRAWING NO.", 2300, 60, 8}, {"12", 2380, 60, 8}}}, {{"12", "", nullptr}}},
      {"DWG. NO. over a code", {{{"DWG. NO.", 2300, 100, 8}, {"S-2", 2300, 85, 12}}}, {{"S-2", "", nullptr}}},
      {"a 3 / 9 sheet box under SHEET", {{{"SHEET", 2400, 100, 6}, {"3 / 9", 2400, 85, 12}}}, {{"3", "", nullptr}}},
      {"DRAWING NO. letter-spaced, its value beside it",
       {{{"D R A W I N G   N O .", 2200, 60, 8}, {"E-2", 2400, 60, 8}}},
       {{"E-2", "", nullptr}}},
      {"SHEET heading a column of the drawing list on a cover sheet",
       {drawingList({{"SHEET", 1900, 600, 8},
                     {"TITLE", 2000, 600, 8},
                     {"REV", 2300, 600, 8},
                     {"G-001", 2450, 60, 24},
                     {"COVER SHEET", 2300, 100, 16}})},
       {{"G-001", "COVER SHEET", nullptr}}},
      {"SHEET NO. and SHEET TITLE heading a drawing list",
       {drawingList({{"SHEET NO.", 1900, 600, 8}, {"SHEET TITLE", 2000, 600, 8}, {"G-001", 2450, 60, 24}})},
       {{"G-001", "", nullptr}}},
      {"SHEET 3 OF 5", {{{"SHEET 3 OF 5", 2400, 60, 10}}}, {{"3", "", nullptr}}},
      {"the number field outranks the sheet count",
       {{{"SHEET NUMBER", 2300, 120, 6}, {"C-0.1", 2300, 80, 32}, {"SHEET 2 OF 14", 2300, 40, 8}}},
       {{"C-0.1", "", nullptr}}},
  };
  for (const auto& c : cases) expectSet(c);

  // Upright on a sheet turned 90 degrees: under the label as viewed is
  // further along the page's x axis.
  expectSet({"a label on a turned sheet",
             {{{"SHEET NO.", 2300, 1500, 6, 90}, {"A-4", 2322, 1500, 16, 90}}},
             {{"A-4", "", nullptr}},
             90});
}

// Title blocks as real sets draw them: fields in drawn cells, rotated strips,
// sheet boxes at the edge.
TEST(TitleBlock, FieldsInDrawnCells) {
  // A strip along the right edge whose text runs up the sheet: a line's
  // "under" is further right on the page.
  auto rotated = [](const char* number, const char* title, const char* more) {
    std::vector<Placed> p = plan({{"DWG NO:", 2420, 60, 8, 90},
                                  {number, 2470, 60, 24, 90},
                                  {"DWG TITLE:", 2420, 420, 8, 90},
                                  {title, 2470, 420, 16, 90},
                                  {"RESTAURANT FIT-OUT", 2520, 1000, 16, 90}});
    if (*more) p.push_back({more, 2492, 420, 16, 90});
    return p;
  };
  const std::vector<Box> strip = {{2400, 40, 2590, 400}, {2400, 400, 2590, 900}, {2400, 900, 2590, 1600}};
  // A sheet box in the corner, its number over the count, beside the title's
  // cell and the project's, which every sheet prints alike.
  auto boxed = [](const char* number, const char* title) {
    return plan({{number, 2535, 80, 30},
                 {"4", 2540, 25, 14},
                 {title, 1900, 60, 20},
                 {"CLA-70-10.25", 1450, 60, 14},
                 {"OHIO DEPARTMENT OF TRANSPORTATION", 1420, 100, 8},
                 {"DISTRICT 9", 1420, 90, 8}});
  };
  const std::vector<Box> corner = {
      {2500, 60, 2590, 120}, {2500, 10, 2590, 60}, {1800, 10, 2500, 120}, {1400, 10, 1800, 120}};
  // A row of field names over a row of values.
  auto federal = [](const char* number) {
    return plan({{"STATE", 1810, 80, 7},
                 {"PROJECT", 1960, 80, 7},
                 {"SHEET NO.", 2210, 80, 7},
                 {"TOTAL SHEETS", 2410, 80, 7},
                 {"OHIO", 1810, 30, 14},
                 {"CLA-70", 1960, 30, 14},
                 {number, 2250, 30, 14},
                 {"9", 2450, 30, 14}});
  };
  const std::vector<Box> header = {{1800, 60, 1950, 100}, {1950, 60, 2200, 100}, {2200, 60, 2400, 100},
                                   {2400, 60, 2590, 100}, {1800, 10, 1950, 60},  {1950, 10, 2200, 60},
                                   {2200, 10, 2400, 60},  {2400, 10, 2590, 60}};
  std::vector<SetCase> cases = {
      {"DWG NO: with its number under it as the strip reads, in a U+2010 hyphen",
       {rotated("201\u201000", "FIRST FLOOR PLAN", "AND SCHEDULES"), rotated("202\u201000", "SECOND FLOOR PLAN", ""),
        rotated("301\u201000", "ELEVATIONS", "")},
       {{"201-00", "FIRST FLOOR PLAN AND SCHEDULES", nullptr},
        {"202-00", "SECOND FLOOR PLAN", nullptr},
        {"301-00", "ELEVATIONS", nullptr}},
       0,
       strip},
      {"numbers in a corner box over the count, the title in the cell beside it",
       {boxed("1", "GENERAL SUMMARY"), boxed("2", "TYPICAL SECTIONS"), boxed("3", "PLAN AND PROFILE"),
        boxed("4", "PAVEMENT MARKING PLAN")},
       {{"1", "GENERAL SUMMARY", nullptr},
        {"2", "TYPICAL SECTIONS", nullptr},
        {"3", "PLAN AND PROFILE", nullptr},
        {"4", "PAVEMENT MARKING PLAN", nullptr}},
       0,
       corner},
      {"a single sheet's box is no number: nothing says so",
       {boxed("3", "GENERAL SUMMARY")},
       {{"", "", nullptr}},
       0,
       corner},
      {"SHEET NO. over its value in the cell below",
       {federal("3"), federal("5"), federal("6")},
       {{"3", "", nullptr}, {"5", "", nullptr}, {"6", "", nullptr}},
       0,
       header},
      {"a small field name at the top of its cell, the value large below it",
       {{{"Sheet Number:", 2310, 125, 5},
         {"A1-01.1", 2450, 40, 14},
         {"Sheet Title:", 2310, 245, 5},
         {"Library", 2400, 200, 12},
         {"Floor Plan", 2390, 185, 12}}},
       {{"A1-01.1", "Library Floor Plan", nullptr}},
       0,
       {{2300, 20, 2590, 140}, {2300, 140, 2590, 260}}},
  };
  for (const auto& c : cases) expectSet(c);
}

TEST(TitleBlock, NumbersRunWhereTheSetPrintsThem) {
  // Four-letter numbers where every sheet of the block prints its number; a
  // revision mark elsewhere, reading unlike them, names no sheet.
  auto sheet = [](std::vector<Placed> more) {
    more.push_back({"HARBOR TRAFFIC SIGNALS", 2300, 120, 9});
    more.push_back({"SIGNAL DESIGN GROUP", 2300, 105, 9});
    return plan(std::move(more));
  };
  expectSet({"TSDE01 to TSDE04, a revision mark elsewhere",
             {sheet({{"TSDE01", 2450, 60, 20}}), sheet({{"TSDE02", 2450, 60, 20}, {"R1", 2100, 250, 20}}),
              sheet({{"R1", 2100, 250, 20}}), sheet({{"TSDE04", 2450, 60, 20}})},
             {{"TSDE01", "", nullptr}, {"TSDE02", "", nullptr}, {"", "", nullptr}, {"TSDE04", "", nullptr}}});
  // Alone, such a code could be anything.
  expectSet({"a four-letter code on a single sheet", {sheet({{"TSDE01", 2450, 60, 20}})}, {{"", "", nullptr}}});
}

TEST(TitleBlock, TitlesOfRealSets) {
  auto stamped = [](const char* title, const char* number) {
    return std::vector<Placed>{{"LOT F COMMERCIAL", 2250, 220, 18},
                               {"CONCEPTUAL DESIGN", 2250, 190, 18},
                               {title, 2250, 150, 14},
                               {number, 2400, 60, 20}};
  };
  std::vector<SetCase> cases = {
      {"under SHEET TITLE:, past the next field's name beside it",
       {{{"SHEET TITLE:", 1900, 120, 10},
         {"Drawn by:", 2100, 120, 8},
         {"FLOOR PLAN, STRUCTURAL", 1950, 98, 10},
         {"DESIGN & DOOR SCHEDULES", 1950, 86, 10},
         {"A-1", 2450, 60, 36}}},
       {{"A-1", "FLOOR PLAN, STRUCTURAL DESIGN & DOOR SCHEDULES", nullptr}}},
      {"beside TITLE",
       {{{"TITLE", 1900, 100, 8}, {"ROOF PLAN", 1950, 100, 8}, {"A-3", 2450, 60, 30}}},
       {{"A-3", "ROOF PLAN", nullptr}}},
      {"the project name and a stamp on every sheet are no title",
       {stamped("GRADING PLAN", "C-1"), stamped("UTILITY PLAN", "C-2"), stamped("PAVING PLAN", "C-3")},
       {{"C-1", "GRADING PLAN", nullptr}, {"C-2", "UTILITY PLAN", nullptr}, {"C-3", "PAVING PLAN", nullptr}}},
      {"a small title over the number, not the table beside it",
       {{{"Wiring Diagram", 2450, 90, 6}, {"W-001", 2450, 60, 13}, {"Cir. Breaker", 2200, 120, 6}},
        {{"System Specs", 2450, 90, 6}, {"W-002", 2450, 60, 13}, {"Cir. Breaker", 2200, 120, 6}}},
       {{"W-001", "Wiring Diagram", nullptr}, {"W-002", "System Specs", nullptr}}},
      {"a sheet without a title block is named and scaled by its view's caption",
       {{{"FIRST FLOOR PLAN", 1200, 300, 15}, {"SCALE : 1'=8\"-0", 1180, 280, 10}}},
       {{"", "FIRST FLOOR PLAN", "1'=8\"-0"}}},
      {"a caption every sheet prints alike names none of them",
       {{{"TYPICAL DETAIL", 1200, 300, 15}, {"SCALE: 1/4\"=1'-0\"", 1180, 280, 10}, {"D-1", 2450, 60, 30}},
        {{"TYPICAL DETAIL", 1200, 300, 15}, {"SCALE: 1/4\"=1'-0\"", 1180, 280, 10}, {"D-2", 2450, 60, 30}},
        {{"TYPICAL DETAIL", 1200, 300, 15}, {"SCALE: 1/4\"=1'-0\"", 1180, 280, 10}, {"D-3", 2450, 60, 30}}},
       {{"D-1", "", "1/4\"=1'-0\""}, {"D-2", "", "1/4\"=1'-0\""}, {"D-3", "", "1/4\"=1'-0\""}}},
      {"an inset's caption high on such a sheet names nothing",
       {{{"PART PLAN", 300, 1500, 15}, {"SCALE: 1/8\"=1'-0\"", 290, 1480, 10}}},
       {{"", "", nullptr}}},
  };
  for (const auto& c : cases) expectSet(c);
}

// The width the test pages give a line of n characters at a size.
double widthOf(const std::string& text, double size) { return 0.55 * size * static_cast<double>(text.size()); }

// Title blocks without field names, read by what their sheets print alike:
// each case a few sheets of one block, as real sets draw them.
TEST(TitleBlock, BlocksReadByWhatTheirSheetsPrintAlike) {
  // Along the bottom: the firm at the left, the project and its address at
  // the right at the title's size, the title the last line, the number alone
  // and largest.
  auto revit = [](const char* number, const char* title) {
    return plan({{"Architect: OpeningDesign", 250, 120, 9.6},
                 {"316 W Washington Ave | Suite 675", 250, 106, 9.6},
                 {"ryan@openingdesign.com | 773.425.6456", 250, 92, 9.6},
                 {"FACILITY BUILDING - 09/12/2018", 1650, 118, 37.5},
                 {"1810 SOUTH PARK STREET", 1750, 90, 37.5},
                 {title, 2250 - widthOf(title, 37.5), 62, 37.5},
                 {number, 2320, 60, 62.5}});
  };
  // Down the right edge: the project, the firms, the issue; the title over
  // one or two lines above the number; who drew it, sheet by sheet.
  auto strip = [](const char* number, const char* drawn, std::vector<const char*> title) {
    std::vector<Placed> p = plan({{"LILY HALL TEACHING", 2330, 1450, 25},
                                  {"RENOVATION", 2330, 1420, 25},
                                  {"ARCHITECT", 2330, 1330, 19},
                                  {"DELV Design", 2330, 1305, 12.5},
                                  {"100% CONSTRUCTION", 2330, 700, 25},
                                  {"DOCUMENTS", 2330, 672, 25},
                                  {"ISSUE DATE: 10.03.2024", 2330, 250, 12.5},
                                  {drawn, 2330, 230, 12.5},
                                  {number, 2330, 60, 63}});
    for (size_t k = 0; k < title.size(); ++k) p.push_back({title[k], 2330, 165 - 28.0 * k, 25});
    return p;
  };
  // The title's line ends with the number in parentheses, right-aligned
  // under the project's lines.
  auto option = [](const char* line) {
    return plan({{"Architect: OpeningDesign", 250, 100, 9.6},
                 {"312 W Lakeside Street | Madison, WI 53715", 250, 86, 9.6},
                 {"Gusse Residence - 12/01/2017", 2200 - widthOf("Gusse Residence - 12/01/2017", 18.6), 110, 18.6},
                 {"W8375 Hope Lake Rd - Lake Mills, WI 53551",
                  2200 - widthOf("W8375 Hope Lake Rd - Lake Mills, WI 53551", 18.6), 88, 18.6},
                 {line, 2200 - widthOf(line, 18.6), 66, 18.6}});
  };
  // A state's road plans: the route and the checkers up the right strip, the
  // title letter-spaced along it (a CAD program's glyphs, spaced unevenly),
  // the sheet's number over the count in the corner.
  auto road = [](const char* number, const char* first, const char* second) {
    const double at = 700, gap = 13;
    return plan({{"A D A -136-20.40", 2555, 1150, 9, 90},
                 {"A D A -247-18.17", 2570, 1150, 9, 90},
                 {"CALCULATED", 2520, 1650, 4, 90},
                 {"CHECKED", 2530, 1650, 4, 90},
                 {"OHIO DEPARTMENT OF TRANSPORTATION", 2545, 300, 6, 90},
                 {first, 2562, at, 9, 90},
                 {second, 2562, at + widthOf(first, 9) + gap, 9, 90},
                 {number, 2560, 40, 6},
                 {"9", 2560, 25, 6}});
  };
  // SHEET NUMBER n OF m in pieces, the title up the strip where a CAD
  // program's stretched glyph parts a word (OVERVI|EW).
  auto city = [](const char* number, const char* title, const char* tail) {
    std::vector<Placed> p = plan({{"CITY OF AUSTIN, TEXAS", 2380, 800, 7.3, 90},
                                  {"TRANSPORTATION DEPARTMENT", 2400, 800, 6.7, 90},
                                  {"ST JOHNS AVE (AT BLESSING)", 2440, 800, 7.2, 90},
                                  {"DESIGNED BY", 2400, 380, 4.1},
                                  {"CHECKED BY", 2400, 340, 4.1},
                                  {"SCALE IN FEET", 2450, 120, 4.1},
                                  {"SHEET", 2400, 40, 4.1},
                                  {"NUMBER", 2400, 30, 4.1},
                                  {number, 2465, 35, 5.4},
                                  {"OF", 2500, 35, 4.1},
                                  {"4", 2530, 35, 5.4},
                                  {title, 2480, 800, 7.2, 90}});
    if (*tail) p.push_back({tail, 2480, 800 + widthOf(title, 7.2) - 0.45 * 7.2, 7.2, 90});
    return p;
  };
  std::vector<SetCase> cases = {
      {"along the bottom: the title the last line under the project's",
       {revit("A101", "EXISTING MAIN FLOOR PLAN"), revit("A102", "EXISTING MEZZANINE FLOOR PLAN"),
        revit("A200", "BUILDING ELEVATIONS")},
       {{"A101", "EXISTING MAIN FLOOR PLAN", nullptr},
        {"A102", "EXISTING MEZZANINE FLOOR PLAN", nullptr},
        {"A200", "BUILDING ELEVATIONS", nullptr}}},
      {"down the right edge: the lines of the title over the number joined",
       {strip("E221", "DRW: RT | CHK: CJE", {"FIRST FLOOR POWER", "& SYSTEMS PLAN"}),
        strip("E222", "DRW: RT | CHK: JS", {"FIRST FLOOR TECHNOLOGY PLAN"}),
        strip("A121", "DRW: ZAA | CHK: JSS", {"ARCHITECTURAL PLAN +", "INTERIOR ELEVATIONS"})},
       {{"E221", "FIRST FLOOR POWER & SYSTEMS PLAN", nullptr},
        {"E222", "FIRST FLOOR TECHNOLOGY PLAN", nullptr},
        {"A121", "ARCHITECTURAL PLAN + INTERIOR ELEVATIONS", nullptr}}},
      {"the number in parentheses at the end of the title's line",
       {option("OPTION 1 LEVEL 1 - (A101)"), option("OPTION 1 LEVEL 2 - (A102)"), option("OPTION 2 LEVEL 1 - (A201)")},
       {{"A101", "OPTION 1 LEVEL 1", nullptr},
        {"A102", "OPTION 1 LEVEL 2", nullptr},
        {"A201", "OPTION 2 LEVEL 1", nullptr}}},
      {"a letter-spaced title up the strip, the number over the count",
       {road("2", "T Y PIC A L", "S EC TIO N S"), road("3", "G EN ER A L", "N O T ES"),
        road("4", "PA V EM EN T", "CALCULATIONS")},
       {{"2", "TYPICAL SECTIONS", nullptr}, {"3", "GENERAL NOTES", nullptr}, {"4", "PAVEMENT CALCULATIONS", nullptr}}},
      {"SHEET NUMBER n OF m in pieces; a title two sheets print alike is still theirs",
       {city("1", "CONCRETE PLAN -OVERVI", "EW"), city("2", "CONCRETE PLAN - DETAILS", ""),
        city("3", "CONCRETE PLAN - DETAILS", ""), city("4", "STANDARD DETAILS - CURB OPTIONS", "")},
       {{"1", "CONCRETE PLAN -OVERVIEW", nullptr},
        {"2", "CONCRETE PLAN - DETAILS", nullptr},
        {"3", "CONCRETE PLAN - DETAILS", nullptr},
        {"4", "STANDARD DETAILS - CURB OPTIONS", nullptr}}},
      {"a sheet alone: its largest words that hold no date or address",
       {{{"AALSETH RESIDENCE - 03/18/2019", 1450, 118, 37.5},
         {"3196 AALSETH LN - STOUGHTON, WI 53589", 1350, 90, 37.5},
         {"SCHEDULES", 1900, 62, 37.5},
         {"A600", 2320, 60, 62.5}}},
       {{"A600", "SCHEDULES", nullptr}}},
  };
  for (const auto& c : cases) expectSet(c);

  // A title cell whose last lines every sheet prints: the cell's lines are
  // the title.
  auto cellTitle = [](const char* floor, const char* number) {
    return plan({{"CLIENT", 2200, 500, 5.5},
                 {"SPRING BUILDING CONSULTANCY", 2250, 485, 13.9},
                 {"PROJECT", 2200, 450, 5.5},
                 {"322 HIGH HOLBORN", 2250, 435, 13.9},
                 {"DETAIL", 2200, 400, 5.5},
                 {floor, 2250, 385, 13.9},
                 {"LANDLORD PLAN AND", 2250, 370, 13.9},
                 {"ORIGINAL NIA", 2250, 355, 13.9},
                 {"DRAWING NO.", 2200, 130, 5.5},
                 {number, 2250, 110, 13.9}});
  };
  expectSet({"a title cell whose last lines every sheet prints",
             {cellTitle("1ST FLOOR", "1.01"), cellTitle("2ND FLOOR", "2.01"), cellTitle("5TH FLOOR", "5.01")},
             {{"1.01", "1ST FLOOR LANDLORD PLAN AND ORIGINAL NIA", nullptr},
              {"2.01", "2ND FLOOR LANDLORD PLAN AND ORIGINAL NIA", nullptr},
              {"5.01", "5TH FLOOR LANDLORD PLAN AND ORIGINAL NIA", nullptr}},
             0,
             {{2190, 420, 2590, 520}, {2190, 340, 2590, 420}, {2190, 90, 2590, 150}}});
}

// No number is better than a false one: where a block's codes do not run
// from sheet to sheet, or read unlike one another, they name no sheet.
TEST(TitleBlock, NoNumberWhereTheCodesDoNotRun) {
  auto block = [](std::vector<Placed> own) {
    own.push_back({"HARBOR TRAFFIC SIGNALS", 2300, 160, 9});
    own.push_back({"SIGNAL DESIGN GROUP", 2300, 145, 9});
    return plan(std::move(own));
  };
  std::vector<SetCase> cases = {
      {"digits that fall from sheet to sheet (a count, a detail's mark)",
       {block({{"7", 2450, 60, 8}}), block({{"3", 2450, 60, 8}}), block({{"5", 2450, 60, 8}})},
       {{"", "", nullptr}, {"", "", nullptr}, {"", "", nullptr}}},
      {"the same code on every sheet (a job number)",
       {block({{"H-2303", 2450, 60, 8}}), block({{"H-2303", 2450, 60, 8}}), block({{"H-2303", 2450, 60, 8}})},
       {{"", "", nullptr}, {"", "", nullptr}, {"", "", nullptr}}},
      {"a sign's code beside a count at one place",
       {block({{"4", 2450, 60, 8}}), block({{"W20-1", 2450, 60, 8}})},
       {{"", "", nullptr}, {"", "", nullptr}}},
  };
  for (const auto& c : cases) expectSet(c);
}

TEST(TitleBlock, ScalesOnlyFromAScaleField) {
  std::vector<SetCase> cases = {
      {"AS NOTED under a SCALE label",
       {{{"SCALE", 2300, 120, 5}, {"AS NOTED", 2300, 110, 7}, {"A-2", 2450, 60, 24}}},
       {{"A-2", "", "AS NOTED"}}},
      {"AS SHOWN in a note",
       {{{"INSTALL AS SHOWN ON DETAIL 3", 2000, 100, 8}, {"A-2", 2450, 60, 24}}},
       {{"A-2", "", nullptr}}},
      {"a detail's own scale is not the sheet's",
       {{{"3/4\" = 1'-0\"", 2000, 100, 10}, {"S1.3", 2450, 60, 40}}},
       {{"S1.3", "", nullptr}}},
      {"the field beats the detail's scale",
       {{{"3/4\" = 1'-0\"", 2000, 100, 10}, {"SCALE: 1\" = 20'", 2300, 100, 9}, {"S1.3", 2450, 60, 40}}},
       {{"S1.3", "", "1\" = 20'"}}},
      {"the full-size sheet's scale field, not the reduced print's note",
       {{{"11x17 SHEET = NTS", 2400, 110, 6}, {"24x36 SHEET = SCALE AS NOTED", 2400, 100, 6}, {"A-1", 2450, 60, 30}}},
       {{"A-1", "", "AS NOTED"}}},
      {"a ratio scale in a Russian title block",
       {{{"\u041B\u0438\u0441\u0442", 2400, 120, 10}, {"2", 2400, 100, 10}, {"\u041C 1:200", 2200, 60, 10}}},
       {{"2", "", "1:200"}}},
  };
  for (const auto& c : cases) expectSet(c);
}

TEST(TitleBlock, IndexGivesUniqueLabels) {
  std::vector<PageText> pages;
  const char* numbers[] = {"C-3", "C-3", "C-4", "C-3", nullptr};
  for (int i = 0; i < 5; ++i) {
    if (numbers[i]) {
      pages.push_back(page({{numbers[i], 900, 50, 10}}, 1000, 1000, 0, i));
    } else {
      pages.push_back(page({}, 1000, 1000, 0, i));
    }
  }
  std::vector<std::string> labels;
  for (const auto& s : indexSheets(pages)) labels.push_back(s.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"C-3", "C-3 (2)", "C-4", "C-3 (3)", "Page 5"}));
}

}  // namespace
}  // namespace engine
