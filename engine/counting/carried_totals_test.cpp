#include <gtest/gtest.h>

#include "engine/counting/count_items.h"
#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using testing::PlanSet;

// A general summary of two pay items, as a DOT prints it.
PageMaker payItems(const char* markerUnit, const char* edgeUnit = "MILE") {
  PageMaker p(0);
  for (auto [text, x] :
       std::vector<std::pair<const char*, double>>{{"ITEM", 232}, {"TOTAL", 328}, {"UNIT", 380}, {"DESCRIPTION", 520}})
    p.line(text, x, 1488, 8);
  p.line("644", 232, 1460, 8)
      .line("21", 332, 1460, 8)
      .line(edgeUnit, 380, 1460, 8)
      .line("EDGE LINE, 6\"", 412, 1460, 8);
  p.line("621", 232, 1440, 8).line("1,563", 328, 1440, 8).line(markerUnit, 380, 1440, 8);
  p.line("RAISED PAVEMENT MARKER REMOVED", 412, 1440, 8);
  return p;
}

// A sheet of pavement markings whose totals are carried to the summary: a
// column per pay item, its heading set on its side and broken by the
// drawing program into pieces (RAI SED, LI NE), the unit under the heading.
PageMaker markings(const char* markerUnit) {
  PageMaker p(0);
  const double s = 5;
  // Pieces along one line of the heading, upward; a piece that begins with
  // a space starts a new word, the others overlap the piece before.
  auto side = [&](double x, double y, const std::vector<std::string>& pieces) {
    for (const auto& piece : pieces) {
      bool word = piece.front() == ' ';
      std::string text = word ? piece.substr(1) : piece;
      y += word ? 0.6 * s : (y > 0 ? -0.4 * s : 0);
      p.line(text, x, y, s, 90);
      y += 0.5 * s * static_cast<double>(text.size());
    }
  };
  p.line("644", 470, 1000, s);
  side(476, 880, {"EDGE", " LI", "NE, 6\""});
  side(782, 860, {"RAI", "SED", " PAVEMENT", " MARKER"});
  side(792, 880, {"REMOVED"});
  p.line("MILE", 470, 840, s).line(markerUnit, 783, 840, s).line("COMMENTS", 1000, 900, s);
  p.line("9.48", 470, 800, s).line("674", 783, 800, s);
  p.line("TOTALS CARRIED TO THE GENERAL SUMMARY:", 138, 406, s);
  p.line("21", 474, 400, s).line("1563", 782, 400, s);
  return p;
}

TEST(CarriedTotals, AColumnPaidInAnotherUnitThanItsSummaryRow) {
  Counting c =
      PlanSet().add(payItems("EACH"), "5", "GENERAL SUMMARY").add(markings("FT."), "8", "PAVEMENT MARKINGS").count();
  ASSERT_EQ(c.conflicts.size(), 1u);
  const Conflict& u = c.conflicts[0];
  EXPECT_EQ(u.kind, "cross-sheet");
  EXPECT_EQ(u.attribute, "Unit");
  EXPECT_EQ(u.subject, "RAISED PAVEMENT MARKER REMOVED");
  EXPECT_EQ(u.severity, "medium");
  EXPECT_EQ(u.headline, "RAISED PAVEMENT MARKER REMOVED is paid by EACH in GENERAL SUMMARY but by FT. on 8");
  ASSERT_EQ(u.values.size(), 2u);
  EXPECT_EQ(u.values[0].value, "EA");
  EXPECT_EQ(u.values[0].display, "1,563 EACH (GENERAL SUMMARY on 5)");
  EXPECT_EQ(u.values[1].value, "LF");
  EXPECT_EQ(u.values[1].display, "1563 FT. (carried to the summary on 8)");
  EXPECT_EQ(u.values[1].locs.size(), 2u);  // the unit cell and the carried total

  // The same unit written otherwise (EA for EACH) is no disagreement; nor is
  // a sheet that carries nothing to a summary.
  EXPECT_TRUE(
      PlanSet().add(payItems("EACH"), "5", "GENERAL SUMMARY").add(markings("EA"), "8", "").count().conflicts.empty());
  // The heading broken into pieces (EDGE, LI, NE, 6") reads whole.
  Counting both = PlanSet().add(payItems("EACH", "EACH"), "5", "GENERAL SUMMARY").add(markings("FT."), "8", "").count();
  ASSERT_EQ(both.conflicts.size(), 2u);
  EXPECT_EQ(both.conflicts[0].subject, "EDGE LINE, 6\"");
  PageMaker plain = markings("FT.");
  plain.page.lines.erase(std::remove_if(plain.page.lines.begin(), plain.page.lines.end(),
                                        [](const TextLine& l) { return l.text.rfind("TOTALS", 0) == 0; }),
                         plain.page.lines.end());
  EXPECT_TRUE(PlanSet().add(payItems("EACH"), "5", "GENERAL SUMMARY").add(plain, "8", "").count().conflicts.empty());
}

}  // namespace
}  // namespace engine
