/*
 * Tests for the run summary: buildTotals, buildTruth, buildNotes and unreadNotes, each fed small
 * sheets and items from the local helpers. `sheet` and `item` fill only the fields these functions
 * read. `totalOf` finds a category's total by name. The truth test runs items through numberItems
 * and then checkOffSheet before summarising, which is the input buildTotals expects. The expected
 * strings pin exact wording, singular and plural forms, and en-US number formatting.
 */
#include "engine/pipeline/summary.h"

#include <gtest/gtest.h>

#include "engine/pipeline/numbering.h"
#include "engine/sheet/sheet_class.h"

namespace engine {
namespace {

// Every sheet is 36 by 24 inches and of kind "vector" unless told otherwise. The class is taken
// from the title only after label, number and title are set, so classOfTitle sees the finished
// sheet.
Sheet sheet(std::string label, std::string number = "", std::string title = "", std::string kind = "vector") {
  Sheet s;
  s.label = std::move(label);
  s.number = std::move(number);
  s.title = std::move(title);
  s.kind = std::move(kind);
  s.widthIn = 36;
  s.heightIn = 24;
  s.sheetClass = classOfTitle(s);
  return s;
}

// The item has one location at (1, 1) inches on `sheetLabel`, inside any helper-made sheet, so it
// lands on its sheet unless a test moves it.
TakeoffItem item(std::string category, double quantity, bool known, std::string unit = "EA", std::string work = "new",
                 std::string sheetLabel = "C1") {
  TakeoffItem i;
  i.category = categoryKeyNamed(category).value();
  i.quantity = quantity;
  i.quantityKnown = known;
  i.unit = std::move(unit);
  i.work = std::move(work);
  i.sheets = {sheetLabel};
  Location l;
  l.sheet = sheetLabel;
  l.inX = 1;
  l.inY = 1;
  i.locs = {l};
  return i;
}

// Returns a pointer into `totals`, valid only while that vector lives; nullptr when the category
// is not listed.
const CategoryTotal* totalOf(const std::vector<CategoryTotal>& totals, const std::string& key) {
  for (const auto& t : totals)
    if (nameOf(t.category) == key) return &t;
  return nullptr;
}

// Civil categories appear in table order even with no items. "door" appears only because it has an
// item, and it takes its table place between erosion and reference.
TEST(Totals, WhichCategoriesAreListed) {
  // A civil set: civil categories, reference and other; a building category only with items.
  auto totals = buildTotals({item("door", 2, true)}, {sheet("C1", "C1")});
  std::vector<std::string> keys;
  for (const auto& t : totals) keys.emplace_back(nameOf(t.category));
  EXPECT_EQ(keys, (std::vector<std::string>{"drainage", "pipe", "water", "sewer", "asphalt", "curb", "sidewalk",
                                            "striping", "signs", "trees", "erosion", "door", "reference", "other"}));
  const CategoryTotal* pipe = totalOf(totals, "pipe");
  EXPECT_EQ(pipe->rows, 0);
  EXPECT_TRUE(pipe->empty);
  EXPECT_EQ(pipe->display, "None in this set");
  EXPECT_EQ(pipe->label, "Pipe");
  EXPECT_EQ(pipe->unitHint, "LF");
  EXPECT_EQ(totalOf(totals, "door")->display, "2 EA");
}

// Case 1: new rows give 4 + 6 = 10 EA, the removal row gives a separate 3 EA part, and the two
// rows without a known quantity show as "2 to measure" whatever their quantity field holds. Case
// 2: known rows that sum to zero yield no part, and the display is just "to measure". Case 3:
// 1234.567 + 0.5 = 1235.067 LF shows as "1,235.07 LF", and SF follows because LF was seen first.
TEST(Totals, PartsAndDisplay) {
  struct Case {
    const char* name;
    std::vector<TakeoffItem> items;
    std::string display;
    size_t parts;
  } cases[] = {
      {"new, removal and unknown",
       {item("curb", 3, true, "EA", "removal"), item("curb", 4, true), item("curb", 6, true), item("curb", 0, false),
        item("curb", 1, false)},
       "10 EA · 3 EA removed · 2 to measure",
       2},
      {"sums of zero leave no parts", {item("curb", 0, true), item("curb", 0, true, "LF")}, "to measure", 0},
      {"en-US totals per unit in first-seen order",
       {item("curb", 1234.567, true, "LF"), item("curb", 1200, true, "SF"), item("curb", 0.5, true, "LF")},
       "1,235.07 LF · 1,200 SF",
       2},
  };
  for (const auto& c : cases) {
    auto totals = buildTotals(c.items, {sheet("C1", "C1")});
    const CategoryTotal* curb = totalOf(totals, "curb");
    EXPECT_EQ(curb->display, c.display) << c.name;
    EXPECT_EQ(curb->parts.size(), c.parts) << c.name;
    EXPECT_FALSE(curb->empty);
  }
  // The new part comes first even though the removal item is listed first; rows counts all five
  // items.
  auto totals = buildTotals(cases[0].items, {sheet("C1", "C1")});
  const CategoryTotal* curb = totalOf(totals, "curb");
  EXPECT_EQ(curb->parts[0].work, "new");
  EXPECT_EQ(curb->parts[0].total, 10);
  EXPECT_EQ(curb->parts[1].work, "removal");
  EXPECT_EQ(curb->unknown, 2);
  EXPECT_EQ(curb->rows, 5);
}

// The curb row sits at x = 99 inches, off a 36-inch sheet, so checkOffSheet returns 1 and that row
// counts as VERIFY. The "other" row with no quantity gives other = 1 and unknown = 1. Any miss
// makes ok false.
TEST(Truth, OffSheetItemsCountAsVerifyEverywhere) {
  std::vector<Sheet> sheets = {sheet("C1", "C1"), sheet("C2", "C2")};
  auto counted = item("curb", 5, true, "LF");
  counted.locs[0].inX = 99;
  std::vector<TakeoffItem> items = numberItems({counted, item("other", 1, false, "EA", "new", "C2")});
  int off = checkOffSheet(items, sheets);
  auto totals = buildTotals(items, sheets);
  TruthSummary t = buildTruth(items, sheets, off);
  EXPECT_EQ(totalOf(totals, "curb")->verify, 1);
  EXPECT_EQ(t.found, 2);
  EXPECT_EQ(t.categorized, 1);
  EXPECT_EQ(t.other, 1);
  EXPECT_EQ(t.unknown, 1);
  EXPECT_EQ(t.verify, 1);
  EXPECT_EQ(t.offSheet, 1);
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.misses, (std::vector<std::string>{
                          "1 item could not be placed in a priced category — see Other",
                          "1 row the plans give no quantity for — measure it",
                          "1 row marked VERIFY",
                          "1 row with a coordinate that does not land on its sheet",
                      }));
}

// The sheets have labels but no numbers, and offSheet is passed as 2 directly rather than
// computed. Both VERIFY items are on C1, so C2 and C3 are the sheets with nothing counted, and
// every miss takes its plural wording.
TEST(Truth, MissesInPluralAndAllClear) {
  std::vector<Sheet> sheets = {sheet("C1"), sheet("C2"), sheet("C3")};
  auto verify = item("other", 0, false);
  verify.status = ItemStatus::verify;
  TruthSummary t = buildTruth({verify, verify}, sheets, 2);
  EXPECT_EQ(t.sheetsWithNoItems, (std::vector<std::string>{"C2", "C3"}));
  EXPECT_EQ(t.misses, (std::vector<std::string>{
                          "2 items could not be placed in a priced category — see Other",
                          "2 rows the plans give no quantity for — measure them",
                          "2 rows marked VERIFY",
                          "2 rows with a coordinate that does not land on its sheet",
                          "2 sheets with nothing counted: C2, C3",
                      }));
  TruthSummary clear = buildTruth({item("curb", 1, true, "LF", "new", "C1")}, {sheet("C1")}, 0);
  EXPECT_TRUE(clear.misses.empty());
  EXPECT_TRUE(clear.ok);
  // A sheet whose only items were dropped for having no location is listed.
  auto unplaced = item("curb", 1, true, "LF", "new", "C1");
  unplaced.locs.clear();
  // numberItems drops an item with no location, so nothing is found and C1 is reported as a sheet
  // with nothing counted.
  TruthSummary dropped = buildTruth(numberItems({unplaced}), {sheet("C1")}, 0);
  EXPECT_EQ(dropped.found, 0);
  EXPECT_EQ(dropped.misses, (std::vector<std::string>{"1 sheet with nothing counted: C1"}));
}

// Notes keep the counting notes first. Only "raster" sheets count as scanned ("mixed" does not). A
// sheet without a number is counted in the unnumbered note, even when it is also scanned.
TEST(Notes, ScannedAndUnnumberedSheets) {
  struct Case {
    std::vector<Sheet> sheets;
    std::vector<std::string> notes;
  } cases[] = {
      {{sheet("C1", "C1")}, {"from counting"}},
      {{sheet("C1", "C1", "", "raster"), sheet("Page 2", "", "", "mixed")},
       {"from counting",
        "1 sheet is scanned images (C1): text on it cannot be read, so nothing on it is counted — review it by eye.",
        "1 sheet had no readable sheet number; listed by page."}},
      {{sheet("Page 1", "", "", "raster"), sheet("C2", "C2", "", "raster"), sheet("Page 3")},
       {"from counting",
        "2 sheets are scanned images (Page 1, C2): text on them cannot be read, so nothing on them is counted — "
        "review them by eye.",
        "2 sheets had no readable sheet number; listed by page."}},
  };
  for (const auto& c : cases) EXPECT_EQ(buildNotes({"from counting"}, c.sheets), c.notes);
}

// Notes follow the order of the unread list (page 2, then page 1), not sheet order. A numbered
// sheet is named "Sheet C-3", while an unnumbered one goes by its label alone.
TEST(Notes, UnreadSheetsAreNamed) {
  std::vector<Sheet> sheets{sheet("C-1", "C-1"), sheet("Page 2"), sheet("C-3", "C-3")};
  // The helper leaves `page` at its default, so each sheet's index is set here for unread pages to
  // find their sheet.
  for (int i = 0; i < 3; ++i) sheets[i].page = i;
  EXPECT_EQ(unreadNotes({{2, "its drawing is too big"}, {1, "its drawing is odd"}}, sheets),
            (std::vector<std::string>{
                "Sheet C-3 was not read: its drawing is too big, so nothing on it is counted — review it by eye.",
                "Page 2 was not read: its drawing is odd, so nothing on it is counted — review it by eye."}));
}

}  // namespace
}  // namespace engine
