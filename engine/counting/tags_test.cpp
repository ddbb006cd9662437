#include <gtest/gtest.h>

#include <tuple>

#include "engine/counting/count_items.h"
#include "engine/counting/setup.h"
#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using Set = testing::PlanSet;

using testing::itemOf;
using testing::keysOf;
using testing::table;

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
    EXPECT_EQ(nameOf(item->status), c.status) << c.what;
    EXPECT_EQ(item->reason, c.reason) << c.what;
    EXPECT_EQ(item->note.value_or("-"), c.note) << c.what;
    EXPECT_EQ(item->source, ItemSource::tag) << c.what;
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
  EXPECT_EQ(civil.items[0].category, CategoryKey::other);
  EXPECT_EQ(civil.items[0].status, ItemStatus::verify);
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
  EXPECT_EQ(mh->category, CategoryKey::reference);
  EXPECT_EQ(mh->description, "Manhole (existing)");
  EXPECT_EQ(mh->existing, true);
  EXPECT_EQ(mh->reason, "mark is not in the schedule");
  EXPECT_TRUE(ex.conflicts.empty());
  const TakeoffItem* cb = itemOf(ex, "CB-1");
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->source, ItemSource::schedule);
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
  EXPECT_EQ(w3->source, ItemSource::schedule);
  EXPECT_EQ(w3->dimensions, "3'-0\" x 5'-0\"");
  const TakeoffItem* w4 = itemOf(r, "W4");
  ASSERT_NE(w4, nullptr);
  EXPECT_EQ(w4->dimensions, "36\"");
  EXPECT_EQ(w4->status, ItemStatus::verify);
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
  EXPECT_EQ(r.conflicts[0].values[1].display, "3 placed on the plans (A1)");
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
  EXPECT_EQ(d1->status, ItemStatus::ok);
}

// A door schedule numbering its doors 1, 2 and 101A, on a sheet of its own.
PageMaker doorSchedule(int page) {
  PageMaker p(page);
  p.line("DOOR SCHEDULE", 200, 1500, 12);
  for (auto [t, x] : {std::pair{"DOOR NO.", 200}, {"SIZE", 300}, {"QTY", 400}}) p.line(t, x, 1470);
  p.line("1", 200, 1450).line("3'-0\" x 7'-0\"", 300, 1450).line("1", 400, 1450);
  p.line("2", 200, 1430).line("3'-0\" x 7'-0\"", 300, 1430);
  p.line("101A", 200, 1410).line("3'-0\" x 7'-0\"", 300, 1410);
  return p;
}

// Scheduled marks that no tag rule describes count where a plan shows them
// as a tag: the mark alone on its line (a mark of letters and digits may sit
// beside one plain word), not a numbered note, a dimension, a sentence, a
// grid bubble, a keynote drawn in a smaller style, a legend, the title band or
// an electrical sheet.
TEST(Tags, ScheduledMarksOnPlans) {
  struct Line {
    std::string text;
    double x, y, size;
  };
  struct Case {
    const char* what;
    std::vector<Line> lines;  // on A-1 beside the door tag "2" at (900, 900)
    const char* number;
    const char* title;
    size_t ones;    // placements of door 1
    size_t others;  // placements of 101A
  } cases[] = {
      {"a door tag", {{"1", 500, 800, 12}}, "A1", "FIRST FLOOR PLAN", 1, 0},
      {"numbered notes, a dimension, a sentence",
       {{"1.", 500, 800, 12}, {"1)", 500, 760, 12}, {"1'-6\"", 500, 720, 12}, {"SEE NOTE 1", 500, 680, 12}},
       "A1",
       "FIRST FLOOR PLAN",
       0,
       0},
      {"grid bubbles in a row",
       {{"1", 400, 1300, 12}, {"2", 700, 1300, 12}, {"3", 1000, 1300, 12}},
       "A1",
       "FIRST FLOOR PLAN",
       0,
       0},
      {"keynotes in a smaller style",
       {{"1", 500, 800, 12}, {"1", 600, 700, 8}, {"1", 650, 650, 8}},
       "A1",
       "FIRST FLOOR PLAN",
       1,
       0},
      {"in a legend", {{"SYMBOL LEGEND", 1200, 1100, 10}, {"1", 1250, 1050, 12}}, "A1", "FIRST FLOOR PLAN", 0, 0},
      {"in the title band", {{"1", 2400, 800, 12}}, "A1", "FIRST FLOOR PLAN", 0, 0},
      {"on an electrical sheet",
       {{"1", 500, 800, 12}, {"101A", 500, 700, 12}},
       "E1",
       "FIRST FLOOR LIGHTING PLAN",
       0,
       0},
      {"a room-number door mark",
       {{"101A", 500, 800, 12}, {"101A TYP.", 500, 700, 12}, {"101A 3", 500, 600, 12}},
       "A1",
       "FIRST FLOOR PLAN",
       0,
       2},
      {"a room tag's number", {{"OFFICE|101A", 500, 800, 12}}, "A1", "FIRST FLOOR PLAN", 0, 0},
      {"a plan view on a sheet titled otherwise",
       {{"FLOOR PLAN", 300, 300, 20}, {"1", 500, 800, 12}},
       "A1",
       "ELEVATIONS",
       1,
       0},
      {"a note that names a plan is no plan view",
       {{"SEE PLAN", 300, 300, 10}, {"1", 500, 800, 12}},
       "A1",
       "ELEVATIONS",
       0,
       0},
  };
  for (const auto& c : cases) {
    PageMaker plan(0);
    plan.line("2", 900, 900, 12);
    for (const auto& l : c.lines) {
      if (l.text.find('|') == std::string::npos) {
        plan.line(l.text, l.x, l.y, l.size);
      } else {  // lines of one block
        plan.note({l.text.substr(0, l.text.find('|')), l.text.substr(l.text.find('|') + 1)}, l.x, l.y, l.size);
      }
    }
    Counting r = Set().add(plan, c.number, c.title).add(doorSchedule(1), "A6", "SCHEDULES").count();
    const TakeoffItem* one = itemOf(r, "1");
    const TakeoffItem* other = itemOf(r, "101A");
    ASSERT_NE(one, nullptr) << c.what;
    ASSERT_NE(other, nullptr) << c.what;
    EXPECT_EQ(one->category, CategoryKey::door) << c.what;
    EXPECT_EQ(one->locs.size() - (one->locs.front().sheet == "A6" ? 1 : 0), c.ones) << c.what;
    EXPECT_EQ(other->locs.size() - (other->locs.front().sheet == "A6" ? 1 : 0), c.others) << c.what;
  }

  // Door numbers in a row along a corridor are no grid bubbles.
  PageMaker corridor(0), rooms(1);
  rooms.line("DOOR SCHEDULE", 200, 1500, 12);
  for (auto [t, x] : {std::pair{"MARK", 200}, {"SIZE", 300}, {"QTY", 400}}) rooms.line(t, x, 1470);
  for (int k = 0; k < 3; ++k) {
    std::string mark = std::to_string(101 + k);
    rooms.line(mark, 200, 1450 - 20.0 * k).line("3'-0\" x 7'-0\"", 300, 1450 - 20.0 * k);
    corridor.line(mark, 400 + 300.0 * k, 1300, 12);
  }
  Counting r = Set().add(corridor, "A1", "FIRST FLOOR PLAN").add(rooms, "A6", "SCHEDULES").count();
  for (const char* mark : {"101", "102", "103"}) {
    ASSERT_NE(itemOf(r, mark), nullptr) << mark;
    EXPECT_EQ(itemOf(r, mark)->sheets, std::vector<std::string>{"A1"}) << mark;
  }
}

// A window and door schedule drawn on its side, against a plan in millimetres
// that tags the types: marks padded otherwise (AG1 for AG01) and one tag
// carrying two marks (AG03/04) count, a type named a door in its own column
// is a door, and the one scheduled type that no plan places is the only
// disagreement. The plan's dimension strings give nothing.
TEST(Tags, ScheduleDrawnOnItsSideAgainstThePlan) {
  PageMaker schedule(1);
  testing::sidewaysWindowSchedule(schedule, 200, 1650, "WINDOW AND DOOR SCHEDULE", "TIMBER SIDE HUNG DOOR");
  PageMaker plan(0);
  plan.line("AG01", 300, 1000).line("AG1", 500, 1000).line("AG03/04", 700, 1000).line("AG03", 900, 1000);
  plan.line("AG04", 1100, 1000).line("AF01", 1300, 1000).line("AF02", 1500, 1000);
  plan.line("1200 900 1200", 300, 1200).line("3300", 600, 1250).line("2100", 800, 1250);
  Counting r = Set().add(plan, "A1", "GROUND FLOOR PLAN").add(schedule, "A20", "SCHEDULES").count();
  struct Expected {
    const char* mark;
    double quantity;
    const char* category;
    const char* dimensions;
    const char* status;
  } expected[] = {
      {"AG01", 2, "window", "1200 x 1500", "OK"}, {"AG03", 2, "window", "1200 x 1200", "OK"},
      {"AG04", 2, "window", "1200 x 1200", "OK"}, {"AF01", 1, "window", "600 x 450", "OK"},
      {"AF02", 1, "door", "900 x 2100", "OK"},    {"AG02", 1, "window", "900 x 1050", "VERIFY"},
  };
  ASSERT_EQ(r.items.size(), std::size(expected)) << ::testing::PrintToString(keysOf(r));
  for (const auto& e : expected) {
    const TakeoffItem* item = itemOf(r, e.mark);
    ASSERT_NE(item, nullptr) << e.mark;
    EXPECT_EQ(item->quantity, e.quantity) << e.mark;
    EXPECT_EQ(nameOf(item->category), e.category) << e.mark;
    EXPECT_EQ(item->dimensions, e.dimensions) << e.mark;
    EXPECT_EQ(nameOf(item->status), e.status) << e.mark << ": " << item->reason;
    EXPECT_EQ(item->source, ItemSource::schedule) << e.mark;
  }
  EXPECT_EQ(itemOf(r, "AG01")->locs.size(), 2u);
  ASSERT_EQ(r.conflicts.size(), 1u);
  EXPECT_EQ(r.conflicts[0].kind, "not-on-plans");
  EXPECT_EQ(r.conflicts[0].subject, "AG02");
  EXPECT_EQ(r.conflicts[0].severity, "medium");
}

// A floor plan in metres, as a European permit set draws it: room dimensions
// along the walls (turned with them), width-over-height bubbles at every
// opening (4.93 over 0.90, side by side as the sheet is turned), a
// dimension string, levels and an area. None of it is an item, however the
// pairs repeat.
TEST(Tags, MetricFloorPlanGivesNoItem) {
  PageMaker p(0, 842, 1191, 90);
  double x = 300;
  for (const char* d : {"2.60", "1.10", "3.45", "2.20", "3.50", "2.30"}) p.line(d, x += 40, 900, 9, 90);
  for (auto [w, h, y] : {std::tuple{"4.93", "0.90", 520.0},
                         {"1.10", "2.20", 700.0},
                         {"1.10", "2.20", 880.0},
                         {"3.40", "0.90", 660.0},
                         {"2.28", "2.30", 470.0},
                         {"2.28", "2.30", 1080.0}}) {
    p.line(w, 619, y, 4.75, 90).line(h, 613, y, 4.75, 90);
  }
  p.line("2.60 1.10 3.45", 200, 400, 9, 90).line("±0.00", 250, 600, 9, 90).line("Ε = 12.15 m", 490, 770, 9, 90);
  p.line("ΚΑΤΟΨΗ ΙΣΟΓΕΙΟΥ", 510, 250, 6, 90);
  EXPECT_EQ(keysOf(Set().add(p, "", "").count()), std::vector<std::string>{});
}

// One mark for two things: two sizes, a door in one place and a window in
// another, two descriptions in two schedules. A table read twice, door 1
// beside window 1, and a column of rooms are no such thing.
TEST(Tags, OneMarkForTwoThings) {
  const std::vector<std::string> header = {"MARK", "SIZE", "DESCRIPTION", "QTY"};
  struct Case {
    const char* what;
    std::vector<std::vector<std::vector<std::string>>> sheets;  // per sheet: title row, header, rows
    std::vector<std::string> conflicts;                         // attribute and severity
  } cases[] = {
      {"two sizes",
       {{{"WINDOW SCHEDULE"}, header, {"AG01", "1200 x 1500", "CASEMENT WINDOW", "2"}},
        {{"WINDOW SCHEDULE"}, header, {"AG01", "1200 x 1200", "CASEMENT WINDOW", "2"}}},
       {"Dimensions high"}},
      {"a door on one sheet, a window on another",
       {{{"DOOR SCHEDULE"}, header, {"AG01", "900 x 2100", "", "1"}},
        {{"WINDOW SCHEDULE"}, header, {"AG01", "", "", "1"}}},
       {"Mark high"}},
      {"two descriptions in two schedules",
       {{{"WINDOW SCHEDULE"}, header, {"AG01", "1200 x 1500", "CASEMENT WINDOW", "2"}},
        {{"GLAZING SCHEDULE"}, header, {"AG01", "1200 x 1500", "FIXED LIGHT", "2"}}},
       {"Description medium"}},
      {"the same words written otherwise",
       {{{"WINDOW SCHEDULE"}, header, {"AG01", "1200 X 1500", "CASEMENT WINDOW.", "2"}},
        {{"GLAZING SCHEDULE"}, header, {"AG01", "1200 x 1500", "Casement window", "2"}}},
       {}},
      {"door 1 and window 1",
       {{{"DOOR SCHEDULE"}, header, {"1", "900 x 2100", "TIMBER DOOR", "1"}},
        {{"WINDOW SCHEDULE"}, header, {"1", "1200 x 1500", "CASEMENT WINDOW", "1"}}},
       {}},
      {"rooms in one schedule's description column",
       {{{"DOOR SCHEDULE"}, header, {"A", "900 x 2100", "KITCHEN", "1"}, {"A", "900 x 2100", "BEDROOM", "1"}}},
       {}},
  };
  for (const auto& c : cases) {
    Set set;
    PageMaker plan(0);
    plan.line("AG01", 300, 1000).line("1", 500, 1000).line("A", 700, 1000);
    set.add(plan, "A1", "FLOOR PLAN");
    for (size_t i = 0; i < c.sheets.size(); ++i) {
      PageMaker p(static_cast<int>(i + 1));
      std::vector<std::vector<std::string>> rows(c.sheets[i].begin() + 1, c.sheets[i].end());
      table(p, c.sheets[i][0][0], rows);
      set.add(p, "A" + std::to_string(i + 6), "SCHEDULES");
    }
    std::vector<std::string> got;
    for (const auto& k : set.count().conflicts)
      if (k.kind == "cross-sheet") got.push_back(k.attribute + " " + k.severity);
    EXPECT_EQ(got, c.conflicts) << c.what;
  }

  // A table under its title and under a note that names it reads twice: once.
  PageMaker twice(1);
  table(twice, "WINDOW SCHEDULE", {header, {"AG01", "1200 x 1500", "CASEMENT WINDOW", "2"}});
  twice.line("SEE WINDOW SCHEDULE FOR SIZES", 230, 1485, 8);
  PageMaker plan(0);
  plan.line("AG01", 300, 1000).line("AG01", 500, 1000);
  Counting once = Set().add(plan, "A1", "FLOOR PLAN").add(twice, "A6", "SCHEDULES").count();
  EXPECT_TRUE(once.conflicts.empty()) << once.conflicts.front().headline;
  EXPECT_EQ(itemOf(once, "AG01")->quantity, 2);

  // A keynote list that makes a scheduled window a door.
  PageMaker listed(0);
  listed.line("AG01", 300, 1000).line("KEYNOTES", 1500, 1300, 9).line("AG01 TIMBER DOOR", 1500, 1285, 6);
  PageMaker windows(1);
  table(windows, "WINDOW SCHEDULE", {header, {"AG01", "1200 x 1500", "CASEMENT WINDOW", "1"}});
  Counting both = Set().add(listed, "A1", "FLOOR PLAN").add(windows, "A6", "SCHEDULES").count();
  ASSERT_EQ(both.conflicts.size(), 1u);
  EXPECT_EQ(both.conflicts[0].attribute, "Mark");
  EXPECT_EQ(both.conflicts[0].headline, "AG01 is a window in one place and a door in another");
}

// Where a plan shows the schedule's marks, one that it does not show is a
// conflict; a schedule none of whose marks any plan shows stands alone (its
// plans are in another set): its rows are to verify, with no conflict. A set
// that prints a schedule never gets the note that none was found, even where
// none of its rows read.
TEST(Tags, ScheduleWithoutPlacements) {
  PageMaker plan(0);
  plan.line("1", 500, 800, 12).line("2", 900, 900, 12);
  Counting placed = Set().add(plan, "A1", "FIRST FLOOR PLAN").add(doorSchedule(1), "A6", "SCHEDULES").count();
  const TakeoffItem* one = itemOf(placed, "1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->quantity, 1);
  EXPECT_EQ(one->status, ItemStatus::ok);
  EXPECT_EQ(one->source, ItemSource::schedule);
  EXPECT_EQ(one->description, "Door");
  ASSERT_EQ(placed.conflicts.size(), 1u);
  EXPECT_EQ(placed.conflicts[0].kind, "not-on-plans");
  EXPECT_EQ(placed.conflicts[0].subject, "101A");

  // A door number names one door, counted once however many plans show it;
  // a row of several units is a type, counted per placement.
  PageMaker types = doorSchedule(1);
  types.line("7", 200, 1390).line("3'-0\" x 7'-0\"", 300, 1390).line("2", 400, 1390);
  PageMaker first(0), second(1);
  first.line("2", 900, 900, 12).line("7", 500, 500, 12).line("7", 700, 500, 12);
  second.line("2", 900, 900, 12).line("7", 500, 500, 12);
  Counting counted = Set()
                         .add(first, "A1", "FIRST FLOOR PLAN")
                         .add(second, "A2", "SECOND FLOOR PLAN")
                         .add(types, "A6", "SCHEDULES")
                         .count();
  const TakeoffItem* two = itemOf(counted, "2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->quantity, 1);
  EXPECT_EQ(two->note.value_or(""), "same mark shown on 2 sheets — counted once");
  const TakeoffItem* seven = itemOf(counted, "7");
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->quantity, 3);
  EXPECT_EQ(seven->reason, "schedule says 2, plans show 3");

  Counting alone = Set().add(doorSchedule(0), "A6", "SCHEDULES").count();
  EXPECT_TRUE(alone.conflicts.empty());
  ASSERT_NE(itemOf(alone, "2"), nullptr);
  EXPECT_EQ(itemOf(alone, "2")->status, ItemStatus::verify);
  EXPECT_EQ(itemOf(alone, "2")->category, CategoryKey::door);
  EXPECT_TRUE(alone.notes.empty());

  PageMaker unread(0);
  unread.line("DOOR SCHEDULE", 200, 1500, 12);
  for (auto [t, x] : {std::pair{"DOOR NO.", 200}, {"SIZE", 300}, {"QTY", 400}}) unread.line(t, x, 1470);
  unread.line("SEE SPECIFICATIONS", 200, 1450);
  Counting none = Set().add(unread, "A6", "SCHEDULES").count();
  EXPECT_TRUE(none.items.empty());
  EXPECT_TRUE(none.notes.empty());
}

// A tag is a token of its own: not a piece of a longer word the drawing broke
// in two (the D1 of a subscripted S), not a station or road label, not a
// product model written after its maker's name, and no door or window on an
// electrical sheet (a dimmer D1). Words that say what the mark is, or that
// it is existing, may stand before it.
TEST(Tags, TagsAreWholeTokens) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> lines;  // text and x, on one baseline
    const char* number;
    const char* title;
    std::vector<std::string> keys;
  } cases[] = {
      {"a subscript after S", {{"S", 300}, {"D1", 305}}, "A1", "FLOOR PLAN", {}},
      {"a word broken in two", {{"MH-1", 300}, {"A", 320}}, "C1", "GRADING PLAN", {}},
      {"the same mark a space away", {{"S", 300}, {"D1", 320}}, "A1", "FLOOR PLAN", {"D1"}},
      {"a station", {{"STA 10+50", 300}}, "C1", "GRADING PLAN", {}},
      {"roads", {{"SR-167", 300}, {"I-405", 600}, {"SR 167 NB", 900}}, "C1", "GRADING PLAN", {}},
      {"a product model", {{"BOBRICK B-221", 300}}, "A3", "FLOOR PLAN", {}},
      {"a dimmer on an electrical sheet", {{"D1", 300}}, "E1", "LIGHTING PLAN", {}},
      {"a door on the floor plan", {{"D1", 300}}, "A1", "FLOOR PLAN", {"D1"}},
      {"a sign named in words", {{"STOP SIGN R1-1", 300}}, "C5", "SIGNING PLAN", {"R1-1"}},
      {"an existing inlet", {{"EX. INLET CB-2", 300}}, "C4", "DRAINAGE PLAN", {"CB-2"}},
      {"its type before it", {{"TYPE C CB-3", 300}}, "C4", "DRAINAGE PLAN", {"CB-3"}},
  };
  for (const auto& c : cases) {
    PageMaker p(0);
    for (const auto& [text, x] : c.lines) p.line(text, x, 1000, text == "D1" && c.lines.size() > 1 ? 7 : 10);
    EXPECT_EQ(keysOf(Set().add(p, c.number, c.title).count()), c.keys) << c.what;
  }
}

// Codes that no tag rule describes and nothing in the set names are no items,
// however they are drawn: V2 and FW2 alone in the size of the door and window
// tags beside them may as well be a vent, a valve or a floor drain. Named by
// the set's schedule, or by a list that calls them windows, they count.
TEST(Tags, CodesNothingNamesAreNoItems) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> lines;  // text and size, beside D1 and W1 in size 10
    const char* number;
    const char* title;
    std::vector<std::string> keys;
  } cases[] = {
      {"a ventilator and a fixed window", {{"V2", 10}, {"FW2", 10}}, "A1", "FLOOR PLAN", {"D1", "W1"}},
      {"a main door", {{"MD3", 10}}, "A1", "FLOOR PLAN", {"D1", "W1"}},
      {"a floor drain and a hold-down", {{"FD1", 10}, {"HD2", 10}}, "A1", "FLOOR PLAN", {"D1", "W1"}},
      {"another kind of code", {{"HB1", 10}, {"P2", 10}}, "A1", "FLOOR PLAN", {"D1", "W1"}},
  };
  for (const auto& c : cases) {
    PageMaker p(0);
    p.line("D1", 300, 1000, 10).line("W1", 600, 1000, 10);
    double y = 700;
    for (const auto& [text, size] : c.lines) p.line(text, 400, y -= 100, size);
    EXPECT_EQ(keysOf(Set().add(p, c.number, c.title).count()), c.keys) << c.what;
  }

  auto plan = [] {
    PageMaker p(0);
    p.line("D1", 300, 1000, 10).line("W1", 600, 1000, 10).line("V2", 400, 600, 10).line("FW2", 400, 500, 10);
    return p;
  };
  PageMaker schedule(1);
  table(schedule, "OPENING SCHEDULE",
        {{"TYPE", "SIZE", "DESCRIPTION"},
         {"V2", "2'-0\" x 1'-6\"", "VENTILATOR"},
         {"FW2", "2'-0\" x 24'-0\"", "FIXED GLASS"}});
  Counting scheduled = Set().add(plan(), "A1", "FLOOR PLAN").add(schedule, "A6", "SCHEDULES").count();
  ASSERT_NE(itemOf(scheduled, "V2"), nullptr);
  EXPECT_EQ(itemOf(scheduled, "V2")->category, CategoryKey::window);
  ASSERT_NE(itemOf(scheduled, "FW2"), nullptr);
  PageMaker keyed = plan();
  keyed.line("LEGEND", 1500, 1300, 9).line("V2 TOP HUNG WINDOW", 1500, 1285, 6);
  Counting listed = Set().add(keyed, "A1", "FLOOR PLAN").count();
  ASSERT_NE(itemOf(listed, "V2"), nullptr);
  EXPECT_EQ(itemOf(listed, "V2")->description, "TOP HUNG WINDOW");
  EXPECT_EQ(itemOf(listed, "FW2"), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A line drawn inside an outline of the given shape.
PageMaker& inSymbol(PageMaker& p, const std::string& text, double x, double y, OutlineShape shape) {
  p.line(text, x, y, 9);
  const TextLine& l = p.page.lines.back();
  p.page.outlines.push_back({p.page.lines.size() - 1, shape, 0, {l.x0 - 4, l.y0 - 4, l.x1 + 4, l.y1 + 4}});
  return p;
}

// The set's outline for a series tells doors from windows where the same
// numbers serve both: window types in hexagons, door numbers in pills; the
// grid's bubbles name neither (a row of labels at the sheet's edge is the
// grid's, whatever its outline). Placements count on the plans; a window the
// plans show fewer times than the schedule counts, where the elevations show
// all of them, stands above the plans' cut; a door never does.
TEST(Tags, DrawnSymbolsNameTheirSeries) {
  PageMaker plan(0), north(1), schedules(2), doors(3);
  inSymbol(plan, "01", 300, 900, OutlineShape::hexagon);
  inSymbol(plan, "01", 400, 850, OutlineShape::hexagon);
  inSymbol(plan, "85", 500, 800, OutlineShape::hexagon);
  inSymbol(plan, "07", 600, 750, OutlineShape::hexagon);
  inSymbol(plan, "01", 300, 700, OutlineShape::rounded);
  inSymbol(plan, "12", 400, 650, OutlineShape::rounded);
  inSymbol(plan, "10", 500, 600, OutlineShape::rounded);
  for (double x : {1000.0, 1100.0, 1200.0, 1300.0}) {  // the grid's bubbles across the top
    std::string n = x == 1000 ? "01" : x == 1100 ? "07" : x == 1200 ? "10" : "12";
    inSymbol(plan, n, x, 1600, OutlineShape::ellipse);
  }
  for (double x : {300.0, 400.0, 500.0}) inSymbol(north, "07", x, 900 - x / 2, OutlineShape::hexagon);
  inSymbol(north, "10", 700, 500, OutlineShape::rounded);  // the elevation repeats the plan's door
  table(schedules, "WINDOW SCHEDULE",
        {{"MARK", "SIZE", "DESCRIPTION", "QTY"},
         {"01", "3'-0\" x 5'-0\"", "CASEMENT", "2"},
         {"85", "3'-0\" x 3'-0\"", "CASEMENT", "1"},
         {"07", "3'-0\" x 3'-0\"", "PICTURE", "3"}});
  table(doors, "DOOR SCHEDULE",
        {{"MARK", "SIZE", "DESCRIPTION", "QTY"},
         {"01", "3'-0\" x 7'-0\"", "ENTRY DOOR", "1"},
         {"10", "3'-0\" x 7'-0\"", "SINGLE FLUSH", "2"},
         {"12", "2'-10\" x 7'-0\"", "SINGLE FLUSH", "1"},
         {"09", "3'-0\" x 7'-0\"", "SINGLE FLUSH", "1"}});
  Counting r = Set()
                   .add(plan, "A105", "FLOOR PLAN")
                   .add(north, "A107", "NORTH ELEVATION")
                   .add(schedules, "A600", "SCHEDULES")
                   .add(doors, "A601", "SCHEDULES")
                   .count();
  std::vector<std::string> got;
  for (const auto& i : r.items)
    got.push_back(std::string(nameOf(i.category)) + " " + i.mark + " " + std::to_string(static_cast<int>(i.quantity)));
  EXPECT_EQ(got, (std::vector<std::string>{"window 01 2", "window 85 1", "window 07 3", "door 01 1", "door 12 1",
                                           "door 10 1", "door 09 1"}));
  std::vector<std::string> conflicts;
  for (const auto& c : r.conflicts) conflicts.push_back(c.kind + " " + c.subject + " " + c.severity);
  EXPECT_EQ(conflicts, (std::vector<std::string>{"schedule-vs-plan 10 high", "not-on-plans 09 medium"}));
  // The plans' count is shown where the plans place it, not where the elevation repeats it.
  ASSERT_EQ(r.conflicts[0].values.size(), 2u);
  ASSERT_EQ(r.conflicts[0].values[1].locs.size(), 1u);
  EXPECT_EQ(r.conflicts[0].values[1].locs[0].sheet, "A105");
  const TakeoffItem* seven = nullptr;
  for (const auto& i : r.items)
    if (i.mark == "07") seven = &i;
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->status, ItemStatus::ok);
  EXPECT_NE(seven->note.value_or("").find("above the plans' cut"), std::string::npos);
}

// A code of the series' form in its symbol that the schedule does not list
// is its tag all the same, missing from it: of the kind the words beside it
// name where the schedule lists windows and doors both.
TEST(Tags, ASymbolsCodeTheScheduleLacks) {
  PageMaker plan(0), schedules(1);
  inSymbol(plan, "AF01", 300, 900, OutlineShape::hexagon);
  inSymbol(plan, "AF03", 600, 800, OutlineShape::hexagon);
  inSymbol(plan, "AG03", 900, 700, OutlineShape::hexagon);
  plan.line("NEW DOORS TO EX. OPENING", 930, 740, 9);
  inSymbol(plan, "AF07", 1200, 600, OutlineShape::hexagon);
  plan.line("NEW HIGH LEVEL WINDOWS", 1230, 640, 9);
  inSymbol(plan, "009", 1500, 500, OutlineShape::hexagon);  // a position number, no code of the series
  table(schedules, "WINDOW SCHEDULE",
        {{"MARK", "SIZE", "DESCRIPTION", "QTY"},
         {"AF01", "600 x 1200", "CASEMENT WINDOW", "1"},
         {"AF02", "1000 x 2125", "SINGLE DOOR", "1"},
         {"AF03", "4194 x 2805", "FIXED WINDOW", "1"}});
  Counting r = Set().add(plan, "201-00", "FIRST FLOOR PLAN").add(schedules, "500-00", "ALUMINIUM SCHEDULE").count();
  ASSERT_NE(itemOf(r, "AG03"), nullptr);
  EXPECT_EQ(itemOf(r, "AG03")->category, CategoryKey::door);
  EXPECT_NE(itemOf(r, "AG03")->reason.find("mark is not in the schedule"), std::string::npos);
  ASSERT_NE(itemOf(r, "AF07"), nullptr);
  EXPECT_EQ(itemOf(r, "AF07")->category, CategoryKey::window);
  EXPECT_EQ(itemOf(r, "009"), nullptr);
  std::vector<std::string> missing;
  for (const auto& c : r.conflicts)
    if (c.kind == "missing-from-schedule") missing.push_back(c.subject);
  EXPECT_EQ(missing, (std::vector<std::string>{"AG03", "AF07"}));
}

// Where nothing in the set names a series, a code drawn in the outline the
// set's rule-read door and window tags stand in is read by its letters, to
// verify: MD a door, V2 a window; a code that says neither is none.
TEST(Tags, TheOutlineOfTheSetsTags) {
  PageMaker plan(0);
  for (auto [text, x] : {std::pair{"W4", 300.0}, {"D3", 400.0}, {"V2", 500.0}, {"MD", 600.0}, {"ST", 700.0}})
    inSymbol(plan, text, x, 900, OutlineShape::box);
  Counting r = Set().add(plan, "A1", "GROUND FLOOR PLAN").count();
  EXPECT_EQ(keysOf(r), (std::vector<std::string>{"W4", "D3", "V2", "MD"}));
  const TakeoffItem* v2 = itemOf(r, "V2");
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->category, CategoryKey::window);
  EXPECT_EQ(v2->status, ItemStatus::verify);
  EXPECT_NE(v2->reason.find("nothing in the set names it"), std::string::npos);
  EXPECT_EQ(itemOf(r, "MD")->category, CategoryKey::door);
}

// A set that holds no plan (a schedule sheet alone): the schedule's count is
// the quantity, and the rows say why.
TEST(Tags, NoPlanInTheSet) {
  PageMaker schedules(0);
  table(schedules, "WINDOW SCHEDULE",
        {{"MARK", "SIZE", "DESCRIPTION", "QTY"}, {"01", "3'-0\" x 5'-0\"", "CASEMENT", "7"}});
  Counting r = Set().add(schedules, "A600", "SCHEDULES").count();
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(r.items[0].quantity, 7);
  EXPECT_EQ(r.items[0].reason, "the set holds no plan to count it on: the schedule's count stands");
  EXPECT_TRUE(r.conflicts.empty());
}

}  // namespace
}  // namespace engine
