/*
 * Checks the counting engine end to end: each test builds a small plan set with the testing
 * helpers, runs count() and reads back the rows, site data areas, notes and conflicts it produces.
 * Quantity callouts are picked out by the "Q:" key prefix, site data rows by "A:", tree rows by
 * "T:" and ponds by the drainage category, the prefixed ones through rowsOf. Each test builds a
 * fresh set, so no state carries between cases.
 */
#include <gtest/gtest.h>

#include "engine/counting/count_items.h"
#include "engine/testing/counted_set.h"
#include "engine/text/numbers.h"

namespace engine {
namespace {

using testing::PageMaker;
using Sheets = testing::PlanSet;

// Returns pointers into c.items for the rows whose key starts with prefix (rfind at position 0
// matches only at the start). The pointers stay valid only while c is alive and its items are
// unchanged, which is why each caller keeps its Counting in a local.
std::vector<const TakeoffItem*> rowsOf(const Counting& c, const std::string& prefix) {
  std::vector<const TakeoffItem*> out;
  for (const auto& i : c.items)
    if (i.key.rfind(prefix, 0) == 0) out.push_back(&i);
  return out;
}

TEST(QuantityCallouts, OneRowPerCallout) {
  // One block of text per case, put alone on sheet C-3. The location text is the quantity phrase
  // alone: the lead verb, the slope and a trailing period fall outside it, as 250 LF OF 18 INCH
  // RCP shows in the first case.
  struct Case {
    const char* block;
    const char* key;  // nullptr: no row, and none of the rest
    const char* description = nullptr;
    const char* category = nullptr;
    const char* work = nullptr;
    const char* status = nullptr;
    const char* source = nullptr;
    const char* locText = nullptr;
  } cases[] = {
      {"INSTALL 250 LF OF 18 INCH RCP AT 0.5%", "Q:250|LF|18 INCH RCP", "18 Inch Rcp", "pipe", "new", "OK", "callout",
       "250 LF OF 18 INCH RCP"},
      {"INSTALL 250 ± LF OF 18 INCH RCP AT 0.5%", "Q:250|LF|18 INCH RCP", "18 Inch Rcp", "pipe", "new", "VERIFY",
       "callout", "250 ± LF OF 18 INCH RCP"},
      {"250 ± LF 18 INCH RCP", "Q:250|LF|18 INCH RCP", "18 Inch Rcp", "pipe", "new", "OK", "table",
       "250 ± LF 18 INCH RCP"},
      {"NOTE: INSTALL 250 LF OF 18 INCH RCP", nullptr},
      {"REMOVE EXISTING FENCE AND 120 LF OF CURB", "Q:120|LF|REMOVE CURB", "Remove Curb", "curb", "removal", "OK",
       "callout", "120 LF OF CURB"},
      {"1,250 SF OF SOD.", "Q:1250|SF|SOD", "Sod", "erosion", "new", "OK", "table", "1,250 SF OF SOD"},
      {"12 TONS OF RIP-RAP", "Q:12|TON|RIP-RAP", "Rip-rap", "drainage", "new", "OK", "table", "12 TONS OF RIP-RAP"},
      {"0 LF OF PIPE", nullptr},
      {"40 LF OF THE", nullptr},
      // Standard civil forms the plain pattern loses: the slope written with
      // an at sign, and the size before the length in parentheses.
      {"88 LF 15\" RCP @ 0.50%", "Q:88|LF|15\" RCP", "15\" Rcp", "pipe", "new", "OK", "table", "88 LF 15\" RCP"},
      {"15\" RCP (88 LF)", "Q:88|LF|15\" RCP", "15\" Rcp", "pipe", "new", "OK", "table", "15\" RCP (88 LF)"},
      {"CONSTRUCT 24\" RCP (72 LF) AT 0.4%", "Q:72|LF|24\" RCP", "24\" Rcp", "pipe", "new", "OK", "callout",
       "24\" RCP (72 LF)"},
  };
  // Each case builds its own set, so a row from one block never merges with another's.
  for (const auto& c : cases) {
    Counting r = Sheets().add("C-3", "UTILITY PLAN", {c.block}).count();
    auto rows = rowsOf(r, "Q:");
    // A null key means the block must give no Q: row at all. A NOTE-led callout, a zero quantity
    // and an item that is only the word THE are all refused.
    if (!c.key) {
      EXPECT_TRUE(rows.empty()) << c.block;
      continue;
    }
    // ASSERT ends the whole test on failure, so no case after a block that gives zero or two rows
    // is checked.
    ASSERT_EQ(rows.size(), 1u) << c.block;
    const TakeoffItem& q = *rows[0];
    // Keys read Q:quantity|unit|item, with thousands commas dropped and TONS folded to TON; so
    // 1,250 SF OF SOD gives Q:1250|SF|SOD.
    EXPECT_EQ(q.key, c.key) << c.block;
    EXPECT_EQ(q.description, c.description) << c.block;
    EXPECT_EQ(nameOf(q.category), c.category) << c.block;
    EXPECT_EQ(q.work, c.work) << c.block;
    EXPECT_EQ(nameOf(q.status), c.status) << c.block;
    // In these cases the source is callout where the block opens with a verb such as INSTALL,
    // REMOVE or CONSTRUCT, and table where the phrase stands alone.
    EXPECT_EQ(nameOf(q.source), c.source) << c.block;
    ASSERT_EQ(q.locs.size(), 1u);
    EXPECT_EQ(q.locs[0].text, c.locText) << c.block;
    // Only the ± cases carry verify status, and only they carry this reason; an ok row's reason
    // must be empty.
    EXPECT_EQ(q.reason,
              q.status == ItemStatus::ok ? "" : "plan states an approximate quantity (±) — confirm by measurement");
  }
}

// Identical callouts on two sheets are one row with one location and no note. Two different runs
// of the same item merge into one row whose quantity is their sum, 250 + 120 = 370, matched
// despite the lower-case 18 inch rcp.
TEST(QuantityCallouts, RepeatsCountOnceAndRunsAddUp) {
  Counting same = Sheets()
                      .add("C-3", "UTILITY PLAN", {"250 LF OF 18 INCH RCP"})
                      .add("C-4", "UTILITY PLAN", {"250 LF OF 18 INCH RCP"})
                      .count();
  auto one = rowsOf(same, "Q:");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->locs.size(), 1u);
  EXPECT_FALSE(one[0]->note);

  Counting runs = Sheets()
                      .add("C-3", "UTILITY PLAN", {"250 LF OF 18 INCH RCP"})
                      .add("C-4", "UTILITY PLAN", {"INSTALL 120 ± LF OF 18 inch rcp"})
                      .count();
  auto added = rowsOf(runs, "Q:");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->quantity, 370);
  EXPECT_EQ(added[0]->locs.size(), 2u);
  EXPECT_EQ(added[0]->sheets, (std::vector<std::string>{"C-3", "C-4"}));
  EXPECT_EQ(added[0]->note, "2 call-outs on C-3, C-4 added up");
  EXPECT_EQ(added[0]->status, ItemStatus::verify);  // the later row's doubt goes with it
}

// A cover sheet's site data table. Each label row gives one area with its title-cased label, the
// first number after the label and its unit, so 4.52 AC (196,891 SF) yields 4.52 AC. A repeated
// label is listed once.
TEST(SiteData, TableRowsAndTheRowsTheyGive) {
  PageMaker p(0);
  p.line("TOTAL SITE AREA: 4.52 AC (196,891 SF)", 100, 1500);
  p.line("HANDICAP SPACES: 4 SPACES", 100, 1480);
  p.line("PARKING SPACES: 40 SPACES", 100, 1460);
  p.line("PROPOSED PAVEMENT: 1.2 AC", 100, 1440);
  // The label stands alone and its value is the next piece on the same row; the 9 SF after it is
  // not read.
  p.line("PROPOSED SIDEWALK:", 100, 1420).line("3,630 SF", 220, 1420).line("9 SF", 260, 1420);
  p.line("BUILDING AREA:", 100, 1400).line("12,400 SF", 500, 1400);  // beyond 30 text heights
  p.line("HANDICAP SPACES: 4 SPACES", 100, 1380);                    // a repeat
  Counting r = Sheets().add(p, "C-0", "COVER SHEET").count();
  std::vector<std::string> areas;
  // jsNumber renders the parsed values, so 4 reads 4 and 3,630 reads 3630.
  for (const auto& a : r.areas) areas.push_back(a.label + "|" + jsNumber(a.value) + "|" + a.unit);
  EXPECT_EQ(areas,
            (std::vector<std::string>{"Total Site Area|4.52|AC", "Handicap Spaces|4|SPACES", "Parking Spaces|40|SPACES",
                                      "Proposed Pavement|1.2|AC", "Proposed Sidewalk|3630|SF"}));
  EXPECT_EQ(r.areas.back().loc.text, "PROPOSED SIDEWALK: 3,630 SF");
  // Only two A: rows result: spaces become a striping row in EA, and sidewalk area a concrete
  // sidewalk row in SF. Total site area, pavement in acres and building area give none.
  auto rows = rowsOf(r, "A:");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->key, "A:striping|EA|Parking spaces");
  EXPECT_EQ(rows[0]->quantity, 4);  // the first qualifying row wins
  EXPECT_EQ(rows[1]->key, "A:sidewalk|SF|Concrete sidewalk");
  EXPECT_EQ(rows[1]->note, "from the engineer's site data table on C-0");
}

TEST(SiteData, ValueBesideItsLabelOnARotatedSheet) {
  // Shown turned 90 degrees: viewed (vx, vy) is page (vy, vx); text upright on
  // screen runs at 90 degrees in page space.
  PageMaker p(0, 1728, 2592, 90);
  p.line("RETENTION AREA:", 400, 100, 10, 90).line("13,320 SF", 400, 220, 10, 90);
  Counting r = Sheets().add(p, "C-3.1", "POND GRADING PLAN").count();
  // Page points (400, 100) and (400, 220) at angle 90 are, on the turned view, one row with the
  // value beside its label, and so they give one area.
  ASSERT_EQ(r.areas.size(), 1u);
  EXPECT_EQ(r.areas[0].label, "Retention Area");
  EXPECT_EQ(r.areas[0].value, 13320);
}

// Pond names are upper-cased and merged across spellings, so POND 1 and Basin: pond 1 are one row
// with two locations. EXISTING POND 2 and the POND 9 under a LEGEND heading are not counted.
TEST(Ponds, NamesTreesAndTheNote) {
  PageMaker legend(0);
  legend.line("LEGEND", 1000, 1000).line("POND 9", 1050, 950);
  Counting r =
      Sheets()
          .add("C-3", "GRADING PLAN", {"POND 1", "Basin: pond 1", "EXISTING POND 2"})
          .add("C-4", "DRAINAGE PLAN", {"Pond 2a", "BASIN A"})
          .add(legend, "C-5", "UTILITY PLAN")
          .add("C-7", "TREE PRESERVATION PLAN", {"OAK TREE TO REMAIN", "PINE TREE TO BE REMOVED", "OAK TREE TO REMAIN"})
          .add("C-8", "STREET IMPROVEMENT PLAN", {"PALM TREE TO REMAIN"})
          .count();
  std::vector<std::string> ponds;
  for (const auto& i : r.items)
    if (i.category == CategoryKey::drainage)
      ponds.push_back(i.key + "|" + i.description + "|" + std::to_string(i.locs.size()));
  EXPECT_EQ(ponds, (std::vector<std::string>{"POND 1|Stormwater pond (POND 1)|2", "POND 2A|Stormwater pond (POND 2A)|1",
                                             "BASIN A|Stormwater basin (BASIN A)|1"}));
  // Trees come only from the tree preservation sheet: the duplicate OAK line merges, and the PALM
  // on the street sheet is left out.
  auto trees = rowsOf(r, "T:");
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_EQ(trees[0]->description, "Trees, preserved and removed (Oak — preserved; Pine — removed)");
  EXPECT_EQ(trees[0]->sheets, (std::vector<std::string>{"C-7"}));
  EXPECT_EQ(trees[0]->locs[0].text, "Tree preservation plan C-7");
  // Ponds and trees have no schedule to stand without.
  EXPECT_EQ(r.notes, (std::vector<std::string>{"No window, door or structure schedule was found in this set."}));
  // A plan-view tag such as CB-1 adds the clause that counts stand alone, which ponds and trees
  // alone do not.
  Counting tagged = Sheets().add("C-4", "DRAINAGE PLAN", {"CB-1"}).count();
  EXPECT_EQ(tagged.notes, (std::vector<std::string>{"No window, door or structure schedule was found in this set; "
                                                    "plan-view counts stand alone."}));
  // A row of category trees already made: no tree row.
  Counting counted = Sheets().add("C-7", "TREE PLAN", {"INSTALL 40 LF OF TREE BARRICADE"}).count();
  EXPECT_TRUE(rowsOf(counted, "T:").empty());
}

// Lines and blocks of 1 MB through every pass: the counting finishes.
TEST(Counting, MegabyteLinesThroughEveryPass) {
  const size_t n = 1 << 20;
  std::string mixed;
  while (mixed.size() < n) mixed += "CB-12 88 LF 15\" RCP @ 0.50% 1'-6\" x 2'-0\" ± POND 1 SITE: ";
  PageMaker p(0);
  p.line(std::string(n, '7'), 100, 1500).line(std::string(n, 'A'), 100, 1400).line(mixed, 100, 1300);
  p.line("WINDOW SCHEDULE", 100, 1200).line("MARK", 100, 1180).line("SIZE", 200, 1180).line("QTY", 300, 1180);
  p.line(mixed.substr(0, 4000), 100, 1160);
  Counting r = Sheets().add(p, "C-1", "SITE PLAN").count();
  EXPECT_TRUE(r.conflicts.empty());
}

}  // namespace
}  // namespace engine
