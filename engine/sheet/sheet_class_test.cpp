/*
 * Tests the sheet classification through tables of cases: viewOfTitle's word rules, the flags
 * classOfTitle sets from number and title, classOf's use of view labels and of caption titles on
 * built pages, and the families a set of sheets yields. Each failing case prints its title, label
 * or caption.
 */
#include "engine/sheet/sheet_class.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Only the number and title are set; every other field of the Sheet keeps its default.
Sheet titled(std::string number, std::string title) {
  Sheet s;
  s.number = std::move(number);
  s.title = std::move(title);
  return s;
}

// "ROOF PLAN" has the other-view stem ROOF and a word ending in PLAN, so rule 1 passes it, no site
// word matches, and rule 3 makes it other; in "SITE PLAN & ROOF PLAN" the site word decides first.
TEST(SheetClass, ViewByTheTitlesWholeWords) {
  struct Case {
    const char* title;
    SheetView view;
  } cases[] = {
      {"FIRST FLOOR PLAN", SheetView::floor},
      {"ROOF PLAN", SheetView::other},
      {"OVERALL FLOOR PLAN", SheetView::floor},
      {"OVERALL SITE PLAN", SheetView::site},
      {"", SheetView::other},
      {"Grading Plan", SheetView::site},
      {"NORTH ELEVATION", SheetView::other},
      // Words, not parts of words: DESIGN holds no SIGN, STREET no TREE,
      // PAVILION no paving.
      {"DESIGN NOTES", SheetView::other},
      {"STREET PLAN", SheetView::site},
      {"PAVILION FLOOR PLAN", SheetView::floor},
      {"SIGNING AND PAVEMENT MARKING PLAN", SheetView::site},
      {"CENTRAL AVENUE ROADWAY ELEVATION DESIGN PLAN", SheetView::site},
      {"TEMPORARY TRAFFIC CONTROL PLAN FOR SEWER MAIN INSTALLATION - SHEET 1 OF 15", SheetView::site},
      // A sheet of details or notes is no site sheet, whatever it details.
      {"STORM STRUCTURE DETAILS", SheetView::other},
      {"MAINTENANCE OF TRAFFIC GENERAL NOTES", SheetView::other},
      {"POND GRADING PLAN AND SECTIONS", SheetView::site},
      {"SITE PLAN & ROOF PLAN", SheetView::site},
      {"PAVEMENT MARKINGS", SheetView::site},
      {"FRAMING BASE PLAN - BASEMENT", SheetView::floor},
      {"FRAMING BASE ELEVATIONS NORTH/SOUTH", SheetView::other},
      {"ARCHITECTURAL PLAN + INTERIOR ELEVATIONS", SheetView::other},
      {"LIFE SAFETY PLAN", SheetView::other},
  };
  // Only the title is classified here; number and page play no part.
  for (const auto& c : cases) EXPECT_EQ(viewOfTitle(c.title), c.view) << c.title;
}

// "700-00" starts with no letter, so ELECTRICAL in the title makes it a trade sheet; "C-1" fails
// the C-and-digit number test and NOTES names no site, so that sheet is neither civil nor
// building.
TEST(SheetClass, TradeFamiliesAndWhatTheTitleNames) {
  struct Case {
    const char* number;
    const char* title;
    bool trade, civil, building, existing, trees;
  } cases[] = {
      {"E-1", "FIRST FLOOR PLAN", true, false, true, false, false},
      {"S2.1", "Foundation and First Floor Plan", true, false, true, false, false},
      {"A104", "FRAMING BASE PLAN - BASEMENT", false, false, true, false, false},
      // A number without a discipline letter leaves the trade to the title.
      {"700-00", "ELECTRICAL GROUND FLOOR PLAN", true, false, true, false, false},
      {"", "PLUMBING PLAN", true, false, false, false, false},
      {"C-1", "NOTES", false, false, false, false, false},
      {"C1", "EXISTING CONDITIONS SURVEY", false, true, false, true, false},
      {"", "TREE PRESERVATION AND LANDSCAPE PLAN", false, true, false, false, true},
      {"", "OUTDOOR STREET FURNITURE", false, true, false, false, false},
      {"", "DOOR AND WINDOW SCHEDULE", false, false, true, false, false},
  };
  for (const auto& c : cases) {
    // classOfTitle sees no page, so captions and view labels play no part in these flags.
    SheetClass k = classOfTitle(titled(c.number, c.title));
    EXPECT_EQ(k.trade, c.trade) << c.title;
    EXPECT_EQ(k.civil, c.civil) << c.title;
    EXPECT_EQ(k.building, c.building) << c.title;
    EXPECT_EQ(k.existing, c.existing) << c.title;
    EXPECT_EQ(k.trees, c.trees) << c.title;
  }
}

// The title "PLUMBING PLAN & SCHEDULES" names a plan and the other-view stem SCHEDULE but no site
// word, so it views as other and only the label can set showsPlan; FRAMING is refused by name,
// ROOF and STREET plans are not floor plans, and the long note passes 40 characters.
TEST(SheetClass, APlanViewLabelOnASheetTitledOtherwise) {
  struct Case {
    const char* label;
    bool shows;
  } cases[] = {
      {"PLUMBING PLAN - WASTE & VENT", true},
      {"FLOOR PLAN", true},
      {"SEE FLOOR PLAN", false},
      {"FRAMING PLAN", false},
      {"ROOF PLAN", false},
      {"STREET PLAN", false},
      {"A NOTE OF MORE THAN FORTY CHARACTERS ABOUT THE FLOOR PLAN", false},
  };
  for (const auto& c : cases) {
    PageText page;
    TextLine l;
    l.text = c.label;
    page.lines = {l};
    EXPECT_EQ(classOf(page, titled("P-1", "PLUMBING PLAN & SCHEDULES")).showsPlan, c.shows) << c.label;
    // On a raster page no line is read as a label, and the title "PLUMBING SCHEDULES" names no
    // plan, so showsPlan stays false.
    page.kind = "raster";  // a scan's text is no view label
    EXPECT_FALSE(classOf(page, titled("P-1", "PLUMBING SCHEDULES")).showsPlan) << c.label;
  }
}

// A sheet without a title is viewed as its view titles name it: the
// captions set larger than its text, their view names before a dash.
TEST(SheetClass, AnUntitledSheetByItsViewTitles) {
  // Five size-9 NOTE lines are appended, so the median size is 9 and a caption needs at least 1.2
  // × 9 = 10.8 to count: the cases at 12.6 and 14 do, the one at 9 does not.
  auto page = [](std::vector<std::pair<std::string, double>> lines) {
    PageText p;
    for (const auto& [text, size] : lines) {
      TextLine l;
      l.text = text;
      l.size = size;
      p.lines.push_back(l);
    }
    for (int i = 0; i < 5; ++i)
      p.lines.push_back(p.lines.back()), p.lines.back().text = "NOTE", p.lines.back().size = 9;
    return p;
  };
  // "FRAMING BASE PLAN - 1ST FLOOR - ENTRANCE DETAIL" is cut at its first dash to FRAMING BASE
  // PLAN, a floor plan; "FLOOR PLAN" at size 9 is no caption, yet the label rule still marks a
  // plan.
  struct Case {
    std::vector<std::pair<std::string, double>> lines;
    SheetView view;
    bool plan;
  } cases[] = {
      {{{"FRAMING BASE PLAN - 1ST FLOOR - ENTRANCE DETAIL", 12.6}, {"FRAMING BASE PLAN - 1ST FLOOR", 12.6}},
       SheetView::floor,
       true},
      {{{"FRAMING BASE ELEVATION - NORTH (LAKE)", 12.6}}, SheetView::other, false},
      {{{"SITE PLAN", 14}}, SheetView::site, true},
      {{{"SEE FLOOR PLAN", 14}}, SheetView::other, false},
      // No larger than the notes: no view title, but a plan's label all the same.
      {{{"FLOOR PLAN", 9}}, SheetView::other, true},
  };
  for (const auto& c : cases) {
    // The empty title sends classOf to the captions.
    SheetClass k = classOf(page(c.lines), titled("A105", ""));
    EXPECT_EQ(k.view, c.view) << c.lines.front().first;
    EXPECT_EQ(k.showsPlan, c.plan) << c.lines.front().first;
    // A titled sheet keeps its title's view.
    EXPECT_EQ(classOf(page(c.lines), titled("A107", "BUILDING ELEVATIONS")).view, SheetView::other);
  }
}

// classifySheets is given no pages, so every sheet is classed by classOfTitle alone.
TEST(SheetClass, FamiliesOfTheSet) {
  auto families = [](std::vector<Sheet> sheets) {
    classifySheets({}, sheets);
    return familiesOf(sheets);
  };
  using F = std::set<std::string>;
  // Neither NOTES sheet is civil or building, so the set is given both families.
  EXPECT_EQ(families({titled("C-1", "NOTES"), titled("C-2", "NOTES")}), (F{"any", "building", "civil"}));
  // A101 is building by its number and GRADING makes the untitled-number sheet civil.
  EXPECT_EQ(families({titled("A101", "FLOOR PLAN"), titled("", "GRADING PLAN")}), (F{"any", "building", "civil"}));
  EXPECT_EQ(families({titled("C3", "UTILITY PLAN")}), (F{"any", "civil"}));
  // The phrase FLOOR PLAN makes the sheet building; nothing here names a site.
  EXPECT_EQ(families({titled("", "SECOND FLOOR PLAN")}), (F{"any", "building"}));
}

// A number of C or A and a digit, or the words of a title, in any case.
TEST(SheetClass, FamiliesByNumberAndTitle) {
  auto families = [](std::vector<Sheet> sheets) {
    classifySheets({}, sheets);
    return familiesOf(sheets);
  };
  using F = std::set<std::string>;
  struct Case {
    std::vector<Sheet> sheets;
    F families;
  } cases[] = {
      {{titled("C-1", "COVER"), titled("C-2", "NOTES")}, {"any", "civil", "building"}},  // C-1 is not C + digit
      {{titled("A101", ""), titled("", "GRADING PLAN")}, {"any", "civil", "building"}},
      {{titled("c101", "")}, {"any", "civil"}},
      {{titled("", "first floor plan")}, {"any", "building"}},
      {{titled("", "STORM SEWER")}, {"any", "civil"}},
      {{}, {"any", "civil", "building"}},
  };
  // An empty set names neither family and so gets both, as the NOTES sets above do.
  for (const auto& c : cases) EXPECT_EQ(families(c.sheets), c.families);
}

}  // namespace
}  // namespace engine
