#include "engine/counting/mark_lists.h"

#include <gtest/gtest.h>

#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using Set = testing::PlanSet;

using testing::itemOf;

TEST(MarkLists, WhatADescriptionNames) {
  struct Case {
    const char* description;
    const char* category;
  } cases[] = {
      {"TALL GLASS DOOR W/ WOODEN FRAME", "door"},
      {"NORMAL WOODEN DOOR", "door"},
      {"HOLLOW METAL DOOR AND FRAME", "door"},
      {"PAIR OF FRENCH DOORS", "door"},
      {"FRENCH DOORS, SEE ELEVATION", "door"},
      {"ALUMINIUM CASEMENT WINDOW 1200X1500", "window"},
      {"FIXED WINDOWS TO STAIR", "window"},
      {"SKYLIGHT", "opening"},
      {"ALUMINIUM CURTAIN WALL", "opening"},
      {"NEW WALL OPENING", "opening"},
      // Parts and hardware of an opening, sentences about openings, other things.
      {"DOOR HARDWARE SET", ""},
      {"WINDOW SILL", ""},
      {"ALL DOORS TO BE SOLID CORE", ""},
      {"GLASS AND METAL STRUCTURE", ""},
      {"BIO DEGRADABLE PLASTIC LIGHTING", ""},
      {"PLASTERBOARD WALL", ""},
      {"PLUMBING FIXTURES AND FITTING", ""},
      // Existing work and removals are no openings to buy.
      {"EXISTING DOOR TO REMAIN", ""},
      {"REMOVE DOOR", ""},
  };
  for (const auto& c : cases) {
    std::optional<CategoryKey> named = openingNamedBy(c.description);
    EXPECT_EQ(named ? std::string(nameOf(*named)) : "", c.category) << c.description;
  }
}

// A keynote list beside a plan in feet and inches, as an architect prints it:
// a heading, a subheading, groups of entries with a blank line between, a
// door whose mark stands apart from its description, lights and walls of the
// same list, and a general notes list whose sentences name doors.
PageMaker keynotePlan() {
  PageMaker p(0, 1190, 842);
  p.line("NOTES", 850, 800, 9);
  p.line("PLANS - CONSTRUCTION MATERIALS", 850, 786, 6);
  double y = 772;
  for (const char* e : {"1.01 TALL GLASS DOOR W/ WOODEN FRAME", "1.02 NORMAL WOODEN DOOR", "1.04 DOOR"}) {
    p.line(e, 850, y, 6);
    y -= 7.2;
  }
  p.line("1.05", 850, y, 6).line("FIRE DOOR", 866, y, 6);
  y -= 14.4;
  for (const char* e : {"03.1 CONCRETE FENCE", "05.1 ALUMINUM LIGHTING", "05.10 ALUMINUM LIGHTING"}) {
    p.line(e, 850, y, 6);
    y -= 7.2;
  }
  p.line("GENERAL NOTES", 850, 400, 9);
  p.line("1 DOORS SHALL BE SOLID CORE", 850, 386, 6);
  p.line("2 NEW DOOR", 850, 379, 6);
  // The plan: door tags padded otherwise than the list writes them, the
  // fixture tags, a dimension in feet and inches.
  p.line("01.1", 300, 500, 5).line("01.2", 400, 500, 5).line("01.2", 500, 500, 5).line("01.5", 600, 500, 5);
  p.line("05.1", 300, 300, 5).line("05.10", 400, 300, 5).line("03.1", 500, 300, 5).line("2", 200, 200, 5);
  p.line("80’-0”", 400, 700, 7).line("72'-0\"", 100, 400, 7).line("12'-6\"", 300, 650, 7);
  return p;
}

TEST(MarkLists, EntriesThatNameOpenings) {
  auto marks = pageMarkLists(keynotePlan().page, nullptr);
  std::vector<std::string> got;
  for (const auto& m : marks) got.push_back(m.mark + " " + std::string(nameOf(m.category)) + " " + m.description);
  EXPECT_EQ(got, (std::vector<std::string>{"1.01 door TALL GLASS DOOR W/ WOODEN FRAME", "1.02 door NORMAL WOODEN DOOR",
                                           "1.04 door DOOR", "1.05 door FIRE DOOR"}));
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks[0].heading, "NOTES");
}

// The plan's tags count as the list's placements, compared group by group as
// numbers (01.1 is the list's 1.01); the list's own lines place nothing.
TEST(MarkLists, PlanTagsArePlacements) {
  Counting r = Set().add(keynotePlan(), "A1", "LIBRARY FLOOR PLAN").count();
  const TakeoffItem* tall = itemOf(r, "01.1");
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->category, CategoryKey::door);
  EXPECT_EQ(tall->description, "TALL GLASS DOOR W/ WOODEN FRAME");
  EXPECT_EQ(tall->quantity, 1);
  EXPECT_EQ(tall->locs.size(), 1u);
  const TakeoffItem* two = itemOf(r, "01.2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->quantity, 2);  // a list's entry is a type, counted per placement
  EXPECT_EQ(two->status, ItemStatus::verify);
  EXPECT_EQ(two->reason, "no dimensions found in a schedule or beside the tag");
  EXPECT_NE(itemOf(r, "01.5"), nullptr);
  // Listed but never placed: no row, no conflict (a list serves many sheets).
  EXPECT_EQ(itemOf(r, "1.04"), nullptr);
  EXPECT_EQ(itemOf(r, "1.05"), nullptr);
  // Lights, walls and the general notes' numbers stay out.
  for (const char* m : {"05.1", "05.10", "03.1", "2"}) EXPECT_EQ(itemOf(r, m), nullptr) << m;
  EXPECT_TRUE(r.conflicts.empty());
}

// Where the set schedules its doors, a keynote that names a door notes work
// at doors the schedule lists: its tags are no second count of them.
TEST(MarkLists, DoorsScheduledElsewhereAreNotCountedTwice) {
  PageMaker schedule(1);
  schedule.line("DOOR SCHEDULE", 200, 1500, 12);
  for (auto [t, x] : {std::pair{"MARK", 200}, {"SIZE", 300}, {"QTY", 400}}) schedule.line(t, x, 1470);
  schedule.line("101", 200, 1450).line("3'-0\" x 7'-0\"", 300, 1450).line("1", 400, 1450);
  PageMaker plan = keynotePlan();
  plan.line("101", 700, 600, 10);
  Counting r = Set().add(plan, "A1", "LIBRARY FLOOR PLAN").add(schedule, "A6", "SCHEDULES").count();
  ASSERT_NE(itemOf(r, "101"), nullptr);
  EXPECT_EQ(itemOf(r, "01.1"), nullptr);
  EXPECT_EQ(itemOf(r, "01.2"), nullptr);
}

// On a sheet in metres the same list and tags read, while its lengths (2.60,
// a width-over-height bubble 1.10 over 2.20) that a list's number matches
// stay lengths.
TEST(MarkLists, LengthsOnAMetricPlanAreNoPlacements) {
  PageMaker p(0, 1190, 842);
  p.line("KEYNOTES", 850, 800, 9);
  p.line("1.10 ALUMINIUM WINDOW", 850, 786, 6).line("01.2 TIMBER DOOR", 850, 778.8, 6);
  p.line("1.10", 300, 500, 5).line("2.20", 306, 500, 5).line("1.10", 400, 600, 5).line("2.60 1.10", 500, 600, 5);
  p.line("01.2", 700, 500, 5);
  Counting r = Set().add(p, "A1", "GROUND FLOOR PLAN").count();
  EXPECT_EQ(itemOf(r, "1.10"), nullptr);
  ASSERT_NE(itemOf(r, "01.2"), nullptr);
  EXPECT_EQ(itemOf(r, "01.2")->category, CategoryKey::door);
}

}  // namespace
}  // namespace engine
