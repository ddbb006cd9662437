#include "engine/counting/opening_labels.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::itemOf;
using testing::PageMaker;
using testing::table;
using Set = testing::PlanSet;

// A dimension figure with the opening's kind written under it, both centred
// on cx, as a dimension string labels an opening's width (1200 over WINDOW).
// Turned, the pair runs up the sheet.
PageMaker& labelledFigure(PageMaker& p, const std::string& figure, const std::string& label, double cx, double y,
                          bool turned = false) {
  const double size = 8;
  auto start = [&](const std::string& t) { return cx - 0.25 * size * static_cast<double>(t.size()); };
  if (turned) return p.line(figure, y, start(figure), size, 90).line(label, y + 10, start(label), size, 90);
  return p.line(figure, start(figure), y, size).line(label, start(label), y - 10, size);
}

std::vector<std::string> conflictsOf(const Counting& r) {
  std::vector<std::string> out;
  for (const auto& c : r.conflicts) out.push_back(c.kind + " " + c.attribute + " " + c.subject + " " + c.severity);
  return out;
}

// The width a plan's dimension string gives an opening where its figure is
// labelled with the opening's kind, against the schedule's width: the tag
// the figure stands clearly nearest, of the kind its label names, takes it.
TEST(OpeningLabels, LabelledWidthAgainstTheSchedule) {
  const std::vector<std::string> header = {"MARK", "SIZE", "DESCRIPTION", "QTY"};
  struct Case {
    const char* what;
    std::function<void(PageMaker&)> plan;  // W1 stands at (500, 800), D1 at (700, 800)
    std::string windowSize;                // the schedule's size of W1
    std::vector<std::string> conflicts;
    const char* w1Dimensions;
  } cases[] = {
      {"the same width",
       [](PageMaker& p) { labelledFigure(p, "1200", "WINDOW", 488, 900); },
       "1200 x 1500",
       {},
       "1200 x 1500"},
      {"two millimetres apart",
       [](PageMaker& p) { labelledFigure(p, "1198", "WINDOW", 488, 900); },
       "1200 x 1500",
       {"cross-sheet Dimensions W1 medium"},
       "1200 x 1500"},
      {"text that runs up the sheet",
       [](PageMaker& p) { labelledFigure(p, "1198", "NEW WINDOW", 790, 420, true); },
       "1200 x 1500",
       {"cross-sheet Dimensions W1 medium"},
       "1200 x 1500"},
      {"feet and inches",
       [](PageMaker& p) { labelledFigure(p, "3'-0\"", "WINDOW", 488, 900); },
       "3'-0\" x 5'-0\"",
       {},
       "3'-0\" x 5'-0\""},
      {"feet and inches apart",
       [](PageMaker& p) { labelledFigure(p, "2'-10\"", "WINDOW", 488, 900); },
       "3'-0\" x 5'-0\"",
       {"cross-sheet Dimensions W1 medium"},
       "3'-0\" x 5'-0\""},
      {"a figure of the string without a label says nothing",
       [](PageMaker& p) { p.line("1198", 480, 900, 8); },
       "1200 x 1500",
       {},
       "1200 x 1500"},
      {"a label that names a door belongs to no window",
       [](PageMaker& p) { labelledFigure(p, "1198", "DOOR", 488, 900); },
       "1200 x 1500",
       {},
       "1200 x 1500"},
      {"a figure as near to another opening's tag names neither",
       [](PageMaker& p) { labelledFigure(p, "1198", "WINDOW", 605, 900); },
       "1200 x 1500",
       {},
       "1200 x 1500"},
      {"too far from any tag",
       [](PageMaker& p) { labelledFigure(p, "1198", "WINDOW", 488, 1100); },
       "1200 x 1500",
       {},
       "1200 x 1500"},
      {"units of two systems are not compared",
       [](PageMaker& p) { labelledFigure(p, "1198", "WINDOW", 488, 900); },
       "4'-0\" x 5'-0\"",
       {},
       "4'-0\" x 5'-0\""},
      {"the plan gives the width the schedule lacks",
       [](PageMaker& p) { labelledFigure(p, "1500", "WINDOW", 488, 900); },
       "",
       {},
       "1500 wide"},
  };
  for (const auto& c : cases) {
    PageMaker plan(0), schedule(1);
    plan.line("W1", 500, 800).line("D1", 700, 800);
    c.plan(plan);
    table(schedule, "WINDOW AND DOOR SCHEDULE",
          {header, {"W1", c.windowSize, "CASEMENT WINDOW", "1"}, {"D1", "3'-0\" x 7'-0\"", "SINGLE DOOR", "1"}});
    Counting r = Set().add(plan, "A1", "FIRST FLOOR PLAN").add(schedule, "A6", "SCHEDULES").count();
    EXPECT_EQ(conflictsOf(r), c.conflicts) << c.what;
    ASSERT_NE(itemOf(r, "W1"), nullptr) << c.what;
    EXPECT_EQ(itemOf(r, "W1")->dimensions, c.w1Dimensions) << c.what;
  }
}

// A row without a size whose tag the plan dimensions is to verify, but
// nothing is missing from the drawings; without the plan's width it is.
TEST(OpeningLabels, PlanWidthForARowWithoutSize) {
  for (bool dimensioned : {true, false}) {
    PageMaker plan(0), schedule(1);
    plan.line("W1", 500, 800);
    if (dimensioned) labelledFigure(plan, "6495", "SHOPFRONT", 488, 900);
    table(schedule, "WINDOW SCHEDULE", {{"MARK", "SIZE", "DESCRIPTION", "QTY"}, {"W1", "", "SHOPFRONT", "1"}});
    Counting r = Set().add(plan, "A1", "FIRST FLOOR PLAN").add(schedule, "A6", "SCHEDULES").count();
    ASSERT_NE(itemOf(r, "W1"), nullptr);
    EXPECT_EQ(itemOf(r, "W1")->status, ItemStatus::verify);
    EXPECT_EQ(conflictsOf(r), dimensioned ? std::vector<std::string>{}
                                          : std::vector<std::string>{"missing-dimension Dimensions W1 medium"});
  }
}

// The same opening labelled two ways: a call-out at the tag that names
// another operation than the schedule row is a disagreement; one that names
// the same, one off at another tag, or a note without the opening's kind
// is none.
TEST(OpeningLabels, OperationAtTheTagAgainstTheSchedule) {
  struct Case {
    const char* what;
    const char* label;
    double x, y;  // the label's start; D1 stands at (500, 800)
    std::vector<std::string> conflicts;
  } cases[] = {
      {"folding against sliding", "NEW FOLDING STACKING DOORS", 440, 815, {"cross-sheet Operation D1 medium"}},
      {"the same operation", "NEW SLIDING STACKING DOORS", 440, 815, {}},
      {"no operation named", "NEW STACKING DOORS", 440, 815, {}},
      {"a note without the opening's kind", "FOLDING SCREEN", 440, 815, {}},
      {"at another opening's tag", "NEW FOLDING DOORS", 860, 815, {}},
  };
  for (const auto& c : cases) {
    PageMaker plan(0), schedule(1);
    plan.line("D1", 500, 800).line("D2", 900, 800).line(c.label, c.x, c.y, 8);
    table(schedule, "DOOR SCHEDULE",
          {{"MARK", "SIZE", "DESCRIPTION", "QTY"},
           {"D1", "16'-0\" x 7'-0\"", "SLIDING STACKING DOORS", "1"},
           {"D2", "3'-0\" x 7'-0\"", "SINGLE DOOR", "1"}});
    Counting r = Set().add(plan, "A1", "FIRST FLOOR PLAN").add(schedule, "A6", "SCHEDULES").count();
    EXPECT_EQ(conflictsOf(r), c.conflicts) << c.what;
  }
}

TEST(OpeningLabels, WordsAndLengths) {
  EXPECT_EQ(operationsNamed("(SLIDING STACKING DOORS)"), (std::set<std::string>{"sliding"}));
  EXPECT_EQ(operationsNamed("2 TOP HUNG OUTWARD OPENING WINDOWS; 1 SINGLE DOOR"), (std::set<std::string>{"top hung"}));
  EXPECT_EQ(operationsNamed("Bi-fold door, fixed side light"), (std::set<std::string>{"folding", "fixed"}));
  EXPECT_TRUE(operationsNamed("SWING CLEAR HINGES, STACKING").empty());
  struct Length {
    const char* text;
    std::optional<double> value;
    bool metric;
  } lengths[] = {{"4192", 4192, true},        {"3'-0\"", 36, false},         {"2' 10\"", 34, false},
                 {"12", std::nullopt, false}, {"4.19", std::nullopt, false}, {"3'-14\"", std::nullopt, false}};
  for (const auto& l : lengths) {
    auto got = writtenLength(l.text);
    ASSERT_EQ(got.has_value(), l.value.has_value()) << l.text;
    if (got) { EXPECT_EQ(std::pair(got->value, got->metric), std::pair(*l.value, l.metric)) << l.text; }
  }
  EXPECT_EQ(widthOfSize("4194 wide"), "4194");
  EXPECT_EQ(widthOfSize("3'-0\" x 7'-0\""), "3'-0\"");
  EXPECT_EQ(widthOfSize("SEE ELEVATION"), "");
}

}  // namespace
}  // namespace engine
