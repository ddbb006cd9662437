#include <gtest/gtest.h>

#include "engine/counting/count_items.h"
#include "engine/counting/setup.h"
#include "engine/counting/test_pages.h"

namespace engine {
namespace {

using testing::PageMaker;
using testing::sheet;
using Set = testing::PlanSet;

const TakeoffItem* itemOf(const Counting& c, const std::string& key) {
  for (const auto& i : c.items)
    if (i.key == key) return &i;
  return nullptr;
}

std::vector<std::string> keysOf(const Counting& c) {
  std::vector<std::string> out;
  for (const auto& i : c.items) out.push_back(i.key);
  return out;
}

TEST(SheetKind, FromTheTitle) {
  struct Case {
    const char* title;
    const char* kind;
  } cases[] = {{"FIRST FLOOR PLAN", "floor"}, {"ROOF PLAN", "other"},      {"OVERALL FLOOR PLAN", "site"},
               {"STREET PLAN", "site"},       {"DESIGN NOTES", "site"},    {"", "other"},
               {"Grading Plan", "site"},      {"NORTH ELEVATION", "other"}};
  for (const auto& c : cases) EXPECT_EQ(sheetKind(c.title), c.kind) << c.title;
}

TEST(Tags, QuantityPerMarkAcrossSheets) {
  const std::string W3 = "W3 3'-0\" x 5'-0\"";  // a window with its size beside it
  struct Case {
    const char* what;
    Set set;
    const char* mark;
    double quantity;
    const char* status;
    const char* reason;
    const char* note;
  } cases[] = {
      {"one window on each of two floor plans",
       Set().add("A1", "FIRST FLOOR PLAN", {W3}).add("A2", "SECOND FLOOR PLAN", {W3}), "W3", 1, "OK", "",
       "same mark shown on 2 sheets — counted once"},
      {"twice on one floor plan, once on another: both summed",
       Set().add("A1", "FIRST FLOOR PLAN", {W3, W3}).add("A2", "SECOND FLOOR PLAN", {W3}), "W3", 3, "OK", "", ""},
      {"elevations only: the busiest sheet",
       Set().add("A4", "NORTH ELEVATION", {W3, W3}).add("A5", "SOUTH ELEVATION", {W3}), "W3", 2, "VERIFY",
       "shown on 2 sheets; counted on the sheet with the most placements", ""},
      {"floor plan and elevation: only the floor plan counts",
       Set().add("A1", "FIRST FLOOR PLAN", {W3}).add("A4", "NORTH ELEVATION", {W3, W3}), "W3", 1, "OK", "", ""},
      {"a structure is counted once",
       Set()
           .add("C1", "GRADING PLAN", {"CB-1"})
           .add("C2", "DRAINAGE PLAN", {"CB-1", "CB-1"})
           .add("C3", "UTILITY PLAN", {"CB-1"}),
       "CB-1", 1, "OK", "", "same mark shown on 3 sheets — counted once"},
      {"a sign on two signing sheets", Set().add("C5", "SIGNING PLAN", {"R1-1"}).add("C6", "SIGNING PLAN", {"R1-1"}),
       "R1-1", 1, "VERIFY", "shown on 2 sheets; counted on the sheet with the most placements", ""},
  };
  for (const auto& c : cases) {
    Counting r = c.set.count();
    const TakeoffItem* item = itemOf(r, c.mark);
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_EQ(item->quantity, c.quantity) << c.what;
    EXPECT_EQ(item->status, c.status) << c.what;
    EXPECT_EQ(item->reason, c.reason) << c.what;
    EXPECT_EQ(item->note.value_or("-"), c.note) << c.what;
    EXPECT_EQ(item->source, "tag") << c.what;
    EXPECT_EQ(item->existing, false) << c.what;
  }
}

TEST(Tags, WhichLinesGiveTags) {
  struct Case {
    const char* what;
    Set set;
    std::vector<std::string> keys;
  } cases[] = {
      {"a line naming a detail", Set().add("A1", "FLOOR PLAN", {"W1 SEE DETAIL 4"}), {}},
      {"five tokens", Set().add("A1", "FLOOR PLAN", {"W1 W2 W3 W4 W5"}), {}},
      {"a typical note beside it", Set().add("A1", "FLOOR PLAN", {"W1 (TYP.)"}), {"W1"}},
      {"up to four tags a line", Set().add("A1", "FLOOR PLAN", {"(W1), W2 D3; D-4"}), {"W1", "W2", "D3", "D-4"}},
      {"a label with a colon among other words", Set().add("C1", "GRADING PLAN", {"CB-1: TYPE C"}), {}},
      {"a label with a colon alone", Set().add("C1", "GRADING PLAN", {"CB-1:"}), {"CB-1"}},
      {"a sheet number is no tag", Set().add("D1", "FLOOR PLAN", {"D1"}).add("A1", "FLOOR PLAN"), {}},
      {"more than 40 characters", Set().add("C1", "GRADING PLAN", {"CB-1 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.set.count()), c.keys) << c.what;

  // In the title band (the right-hand tenth of the sheet) nothing counts.
  PageMaker band(0);
  band.line("CB-1", 2340, 900);
  band.line("CB-2", 2300, 900);
  EXPECT_EQ(keysOf(Set().add(band, "C1", "GRADING PLAN").count()), (std::vector<std::string>{"CB-2"}));
}

TEST(Tags, CivilSetsExistingWorkAndBoilerplate) {
  // All sheets civil: a door mark is most likely a detail reference.
  Counting civil = Set().add("C1", "GRADING PLAN", {"D1"}).count();
  ASSERT_EQ(civil.items.size(), 1u);
  EXPECT_EQ(civil.items[0].category, "other");
  EXPECT_EQ(civil.items[0].status, "VERIFY");
  EXPECT_EQ(civil.items[0].reason,
            "no dimensions found in a schedule or beside the tag; read as a mark but this set has no building sheets — "
            "it is most likely a detail reference; check the sheet");

  // Every placement of MH-2 is existing; a structure schedule that lacks it.
  PageMaker plan(0);
  plan.line("EXIST. MH-2", 300, 1000).line("CB-1", 300, 800);
  PageMaker sched(1);
  sched.line("STORM STRUCTURE SCHEDULE", 200, 1500, 12);
  for (auto [t, x] : {std::pair{"STR.", 200}, {"RIM", 300}, {"INV", 400}}) sched.line(t, x, 1470);
  sched.line("CB-1", 200, 1450).line("21.50", 300, 1450).line("18.71", 400, 1450);
  Counting ex = Set().add(plan, "C4", "DRAINAGE PLAN").add(sched, "C9", "DETAILS").count();
  const TakeoffItem* mh = itemOf(ex, "MH-2");
  ASSERT_NE(mh, nullptr);
  EXPECT_EQ(mh->category, "reference");
  EXPECT_EQ(mh->description, "Manhole (existing)");
  EXPECT_EQ(mh->existing, true);
  EXPECT_EQ(mh->reason, "mark is not in the schedule");
  EXPECT_TRUE(ex.conflicts.empty());
  const TakeoffItem* cb = itemOf(ex, "CB-1");
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->source, "schedule");
  EXPECT_TRUE(ex.notes.empty());

  // One structure tag drawn at one spot on three sheets of one base stays a
  // tag, while a call-out at one spot on three sheets is boilerplate.
  Set base;
  for (int i = 0; i < 3; ++i) {
    PageMaker p(i);
    p.line("CB-2", 500, 700).line("FIRE HYDRANT", 500, 600);
    base.add(p, "C" + std::to_string(i + 1), "GRADING PLAN");
  }
  Counting b = base.count();
  ASSERT_EQ(keysOf(b), (std::vector<std::string>{"CB-2"}));
  EXPECT_EQ(b.items[0].locs.size(), 3u);
}

TEST(Tags, BoilerplateKeysOnAFourPointGrid) {
  struct Case {
    double thirdX;
    bool boiler;
  } cases[] = {{100, true}, {101, true}, {102, false}};
  for (const auto& c : cases) {
    std::vector<PageText> pages;
    for (int i = 0; i < 3; ++i) {
      PageMaker p(i);
      p.line("ALL WORK PER CITY STANDARDS", i == 2 ? c.thirdX : 100, 500);
      pages.push_back(p.page);
    }
    SheetFilters f(pages);
    EXPECT_EQ(f.boiler(pages[2].lines[0]), c.boiler) << c.thirdX;
  }
  std::vector<PageText> two;
  for (int i = 0; i < 2; ++i) two.push_back(PageMaker(i).line("NOTE", 100, 500).page);
  EXPECT_FALSE(SheetFilters(two).boiler(two[0].lines[0]));
}

TEST(Tags, LegendBoxAndTitleBand) {
  PageMaker p(0);
  p.line("SYMBOL LEGEND", 1000, 1000);  // box top-left at viewed (1000, 1728 - 1008)
  for (auto label : {"LEGEND:", "SHEET KEY :", "KEY PLAN", "KEYNOTES", "1 LEGEND"}) p.line(label, 100, 100);
  std::vector<PageText> pages = {p.page};
  SheetFilters f(pages);
  auto at = [](double cx, double cy) { return Box{cx - 1, cy - 1, cx + 1, cy + 1}; };
  double top = 1008;  // the label's box top in page points
  EXPECT_TRUE(f.inLegend(pages[0], at(1430, top - 100)));
  EXPECT_FALSE(f.inLegend(pages[0], at(1431, top - 100)));
  EXPECT_FALSE(f.inLegend(pages[0], at(1100, top + 5)));
  EXPECT_TRUE(f.inLegend(pages[0], at(1100, top + 4)));
  // Only LEGEND: of the other labels makes a box, around (100, 108).
  EXPECT_TRUE(f.inLegend(pages[0], at(300, 50)));
  EXPECT_FALSE(f.inLegend(pages[0], at(300, 200)));
  EXPECT_FALSE(f.inTitleBand(pages[0], at(0.9 * 2592, 500)));
  EXPECT_TRUE(f.inTitleBand(pages[0], at(0.9 * 2592 + 0.01, 500)));
  // On a sheet shown turned 90 degrees the band is the displayed right edge.
  PageMaker turned(0, 1728, 2592, 90);
  std::vector<PageText> tp = {turned.page};
  SheetFilters ft(tp);
  EXPECT_TRUE(ft.inTitleBand(tp[0], at(500, 2500)));
  EXPECT_FALSE(ft.inTitleBand(tp[0], at(1700, 500)));
}

// A window schedule on its own sheet: rows of MARK, WIDTH, HEIGHT, SIZE, QTY.
PageMaker windowSchedule(int page, const std::vector<std::vector<std::string>>& rows) {
  PageMaker p(page);
  p.line("WINDOW SCHEDULE", 200, 1500, 12);
  const char* header[] = {"MARK", "WIDTH", "HEIGHT", "SIZE", "QTY"};
  for (int c = 0; c < 5; ++c) p.line(header[c], 200 + 100 * c, 1470);
  double y = 1450;
  for (const auto& r : rows) {
    for (size_t c = 0; c < r.size(); ++c)
      if (!r[c].empty()) p.line(r[c], 200 + 100.0 * c, y);
    y -= 20;
  }
  return p;
}

TEST(Tags, ScheduleAgainstPlan) {
  Set set;
  PageMaker plan(0);
  plan.line("W3", 300, 1000).line("W3", 400, 1000).line("W3", 500, 1000);
  plan.line("W5", 300, 900).line("W5", 340, 900).line("W5", 380, 900).line("W5", 420, 900).line("W5", 460, 900);
  plan.line("W4", 300, 800).line("W7", 300, 700).line("W8", 300, 600).line("W6", 300, 500);
  plan.line("W7: 3' 0\" X 7' 0\"", 600, 700).line("W8: 36\" x 84\"", 600, 600);
  set.add(plan, "A1", "FIRST FLOOR PLAN");
  set.add(windowSchedule(1, {{"W3", "", "", "3'-0\" x 5'-0\"", "4"},
                             {"W5", "", "", "2'-0\" x 2'-0\"", "2"},
                             {"W4", "36\""},
                             {"W7", "", "", "3'-0\" x 7'-0\""},
                             {"W8", "", "", "3'-0\" x 7'-0\""},
                             {"W9"}}),
          "A6", "SCHEDULES");
  Counting r = set.count();

  const TakeoffItem* w3 = itemOf(r, "W3");
  ASSERT_NE(w3, nullptr);
  EXPECT_EQ(w3->quantity, 3);
  EXPECT_EQ(w3->reason, "schedule says 4, plans show 3");
  EXPECT_EQ(w3->source, "schedule");
  EXPECT_EQ(w3->dimensions, "3'-0\" x 5'-0\"");
  const TakeoffItem* w4 = itemOf(r, "W4");
  ASSERT_NE(w4, nullptr);
  EXPECT_EQ(w4->dimensions, "36\"");
  EXPECT_EQ(w4->status, "VERIFY");
  EXPECT_EQ(w4->reason, "schedule row has no size");
  const TakeoffItem* w6 = itemOf(r, "W6");
  ASSERT_NE(w6, nullptr);
  EXPECT_EQ(w6->reason, "no dimensions found in a schedule or beside the tag; mark is not in the schedule");
  const TakeoffItem* w9 = itemOf(r, "W9");
  ASSERT_NE(w9, nullptr);
  EXPECT_EQ(w9->quantity, 1);
  EXPECT_FALSE(w9->quantityKnown);
  EXPECT_EQ(w9->reason,
            "in the schedule but not found on any plan sheet; schedule gives no quantity — 1 assumed; schedule row has "
            "no size");
  EXPECT_FALSE(w9->note);
  EXPECT_FALSE(w9->existing);

  struct Expected {
    const char* kind;
    const char* subject;
    const char* severity;
    const char* why;  // or the headline where why is shared
    const char* delta;
  } expected[] = {
      {"schedule-vs-plan", "W3", "high",
       "Order off the schedule and you are 1 unit over — material, labour and lead time on every one.", "count 4 vs 3"},
      {"schedule-vs-plan", "W5", "high",
       "Order off the schedule and you are 3 units short — material, labour and lead time on every one.",
       "count 2 vs 5"},
      {"cross-sheet", "W8", "high", "W8 is 3'-0\" x 7'-0\" in the schedule but 36\" x 84\" on the plan",
       "sizes differ"},
      {"missing-from-schedule", "W6", "high", "W6 is on the plans but not in the schedule — no size, no spec",
       "1 unscheduled"},
      {"missing-dimension", "W4", "medium", "W4 has no dimensions in the schedule", "size missing"},
      {"not-on-plans", "W9", "medium", "W9 is scheduled but never placed on a plan sheet", "0 placed"},
      {"missing-dimension", "W9", "medium", "W9 has no dimensions in the schedule", "size missing"},
  };
  ASSERT_EQ(r.conflicts.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Conflict& c = r.conflicts[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.kind, e.kind) << i;
    EXPECT_EQ(c.subject, e.subject) << i;
    EXPECT_EQ(c.severity, e.severity) << i;
    EXPECT_TRUE(c.why == e.why || c.headline == e.why) << i << ": " << c.headline << " / " << c.why;
    EXPECT_EQ(c.delta, e.delta) << i;
  }
  EXPECT_EQ(r.conflicts[0].values[0].display, "4 in the schedule");
  EXPECT_EQ(r.conflicts[0].values[1].display, "3 placed on the plans");
  EXPECT_EQ(r.conflicts[2].values[1].display, "36\" x 84\" (plan note)");
}

TEST(Tags, ScheduleRowsAreNotTags) {
  // A tag line at the height of a schedule row, far to its side, is not read;
  // nor are the lettered marks of a schedule upright on a rotated sheet.
  PageMaker p(0);
  p.line("DOOR SCHEDULE", 200, 1500, 12);
  for (auto [t, x] : {std::pair{"MARK", 200}, {"SIZE", 300}, {"QTY", 400}}) p.line(t, x, 1470);
  p.line("D1", 200, 1450).line("3'-0\" x 7'-0\"", 300, 1450).line("1", 400, 1450);
  p.line("D1", 1800, 1450).line("D1", 1800, 1200);
  Counting r = Set().add(p, "A1", "FLOOR PLAN").count();
  const TakeoffItem* d1 = itemOf(r, "D1");
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->locs.size(), 1u);
  EXPECT_EQ(d1->quantity, 1);
  EXPECT_EQ(d1->status, "OK");
}

}  // namespace
}  // namespace engine
