/*
 * Checks, through a full count of a one-page set, that a plant list yields a trees item exactly
 * when its rows are trees, whether by heading or by a tree sheet. It also checks that item's
 * summed quantity, names, unit, category, source and note.
 */
#include <gtest/gtest.h>

#include "engine/counting/count_items.h"
#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using testing::PlanSet;

// A plant list as a landscape plan prints it: its title, a header of KEY,
// QTY and the plants' names, a row per plant, maybe grouped under
// headings, and the landscape notes further below.
PageMaker plantList(const std::vector<std::vector<std::string>>& rows) {
  PageMaker p(0);
  p.line("PLANT LIST", 1740, 1363, 11);
  p.line("KEY", 1756, 1345, 9).line("QTY", 1801, 1345, 9).line("BOTANICAL NAME", 1864, 1345, 9);
  p.line("COMMON NAME", 2000, 1345, 9);
  // Rows step down 16 points from just under the header, since y falls going down the page.
  double y = 1329;
  for (const auto& r : rows) {
    if (r.size() == 1) {
      p.line(r[0], 1756, y, 9);
    } else {
      p.line(r[0], 1759, y, 9).line(r[1], 1807, y, 9).line(r[2], 1861, y, 9).line(r[3], 2000, y, 9);
    }
    y -= 16;
  }
  // The notes sit 80 points under the last row, and the expected two locations rely on the list
  // stopping before them.
  p.line("LANDSCAPE NOTES", 1740, y - 80, 11);
  p.line("1. PLANTING SHALL BE GUARANTEED FOR ONE YEAR.", 1758, y - 100, 9);
  return p;
}

TEST(PlantLists, TheTreesAListPlants) {
  // Both tree rows also carry a common name, so it is the botanical name that reaches the
  // description.
  const std::vector<std::vector<std::string>> trees = {{"AR", "7", "ACER RUBRUM", "RED MAPLE"},
                                                       {"QB", "4", "QUERCUS BICOLOR", "SWAMP WHITE OAK"}};
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    const char* sheetTitle;
    const char* description;  // nullptr: no row
    double quantity;
  } cases[] = {
      {"a tree sheet's list", trees, "TREE PRESERVATION AND LANDSCAPE PLAN",
       "Proposed trees (7 Acer Rubrum; 4 Quercus Bicolor)", 11},
      {"a landscape sheet's list without headings: shrubs, maybe", trees, "LANDSCAPE PLAN", nullptr, 0},
      {"the rows under TREES",
       {{"TREES"}, trees[0], {"SHRUBS"}, {"IV", "24", "ILEX VOMITORIA", "YAUPON HOLLY"}, {"DECIDUOUS TREES"}, trees[1]},
       "LANDSCAPE PLAN",
       "Proposed trees (7 Acer Rubrum; 4 Quercus Bicolor)",
       11},
      {"a list of shrubs only",
       {{"SHRUBS"}, {"IV", "24", "ILEX VOMITORIA", "YAUPON HOLLY"}},
       "TREE PRESERVATION AND LANDSCAPE PLAN",
       nullptr,
       0},
  };
  for (const auto& c : cases) {
    // The sheet title alone decides the cases without headings, since the list title PLANT LIST
    // names no trees.
    Counting got = PlanSet().add(plantList(c.rows), "L-1", c.sheetTitle).count();
    const TakeoffItem* planted = nullptr;
    for (const auto& i : got.items)
      if (i.key.rfind("A:trees", 0) == 0) planted = &i;
    if (!c.description) {
      EXPECT_FALSE(planted) << c.name;
      continue;
    }
    ASSERT_TRUE(planted) << c.name;
    EXPECT_EQ(planted->description, c.description) << c.name;
    EXPECT_EQ(planted->quantity, c.quantity) << c.name;
    EXPECT_EQ(planted->unit, "EA");
    EXPECT_EQ(planted->category, CategoryKey::trees);
    EXPECT_EQ(planted->source, ItemSource::table);
    EXPECT_EQ(planted->note, "from the plant list PLANT LIST on L-1");
    // Every case that expects an item lists exactly two tree rows, each with one location.
    EXPECT_EQ(planted->locs.size(), 2u);
  }
  // The tree plan's own row stands beside the planted trees.
  Counting both = PlanSet().add(plantList(trees), "L-1", "TREE PRESERVATION AND LANDSCAPE PLAN").count();
  EXPECT_TRUE(testing::itemOf(both, "T:trees"));
}

}  // namespace
}  // namespace engine
