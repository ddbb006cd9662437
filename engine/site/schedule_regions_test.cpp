#include "engine/site/schedule_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pipeline/job.h"
#include "engine/site/elevations.h"
#include "engine/site/site_items.h"
#include "engine/testing/pages.h"

namespace engine {
namespace {

// A storm drainage plan at 1" = 20' (the frame) with its structure
// schedule low on the left: rows CB-1 to CB-3 with rim and invert figures
// that lie within the band of the plan's contours (every two feet, 18 to
// 26), and one spot elevation on the plan.
struct DrainagePlan {
  std::vector<PageText> pages;
  std::vector<Sheet> sheets;
  FrameMap frame{1, FrameChoice{20, {0}}};

  DrainagePlan() {
    std::vector<testing::Placed> lines = {{"STORM STRUCTURE SCHEDULE", 130, 236, 12},
                                          {"STRUCTURE", 137, 217, 9},
                                          {"TYPE", 228, 217, 9},
                                          {"RIM", 461, 217, 9},
                                          {"INVERT", 513, 217, 9}};
    const char* rows[][3] = {{"CB-1", "24.50", "19.25"}, {"CB-2", "23.10", "18.40"}, {"CB-3", "22.75", "20.05"}};
    double y = 201;
    for (const auto& r : rows) {
      lines.push_back({r[0], 154, y, 9});
      lines.push_back({"TYPE C", 223, y, 9});
      lines.push_back({r[1], 458, y, 9});
      lines.push_back({r[2], 518, y, 9});
      y -= 16;
    }
    double x = 1200;
    for (const char* z : {"18", "20", "22", "24", "26"}) lines.push_back({z, x += 60, 900, 8});
    lines.push_back({"21.40", 1500, 700, 8});
    lines.push_back({"CB-1", 1000, 1000, 8});  // the one structure drawn on the plan
    pages = {testing::pageOf(0, lines)};
    sheets = {testing::sheetOf(0, "C-4.0", "", "1\" = 20'")};
    sheets[0].title = "STORM DRAINAGE PLAN";
  }

  // A takeoff location at page point (x, y) of the unrotated sheet.
  static Location at(double x, double y) {
    Location loc;
    loc.page = 0;
    loc.sheet = "C-4.0";
    loc.x = x;
    loc.y = y;
    loc.inX = x / 72;
    loc.inY = (1728 - y) / 72;
    return loc;
  }
};

// The schedule's rims and inverts are the table's, not heights on the plan;
// the plan's own labels and spot beside it stay.
TEST(ScheduleRegions, ScheduleFiguresAreNoElevations) {
  const DrainagePlan plan;
  ElevationBand band;
  const ScheduleRegions tables(plan.pages, plan.sheets, plan.frame, scheduleTablesOn);
  std::vector<double> z;
  for (const ElevationPoint& e : readElevations(plan.pages, plan.sheets, plan.frame, tables, band)) z.push_back(e.z);
  EXPECT_EQ(z, (std::vector<double>{18, 20, 22, 24, 26, 21.4}));
  EXPECT_DOUBLE_EQ(band.low, 16);
  EXPECT_DOUBLE_EQ(band.high, 28);
}

// An item is placed where the plan draws it, never on its schedule row; one
// only listed in a schedule has no place and says so.
TEST(ScheduleRegions, ItemsArePlacedWhereThePlanDrawsThem) {
  const DrainagePlan plan;
  const ScheduleRegions tables(plan.pages, plan.sheets, plan.frame, scheduleTablesOn);
  TakeoffResult result;
  auto item = [](int n, const char* mark, std::vector<Location> locs) {
    TakeoffItem it;
    it.n = n;
    it.key = it.mark = mark;
    it.category = CategoryKey::drainage;
    it.locs = std::move(locs);
    return it;
  };
  // CB-1 by its schedule row, then its tag on the plan; CB-2 by its row alone.
  result.items = {item(1, "CB-1", {DrainagePlan::at(165, 204), DrainagePlan::at(1010, 1003)}),
                  item(2, "CB-2", {DrainagePlan::at(165, 188)})};
  SiteModel m;
  placeItems(result, plan.frame, tables, m);
  ASSERT_EQ(m.placed.size(), 1u);
  EXPECT_EQ(m.placed[0].mark, "CB-1");
  EXPECT_NEAR(m.placed[0].x, 1010 / 72.0 * 20, 1e-9);
  ASSERT_EQ(m.unplaced.size(), 1u);
  EXPECT_EQ(m.unplaced[0].why, "listed only in the STORM STRUCTURE SCHEDULE on C-4.0, drawn on no plan");
}

}  // namespace
}  // namespace engine
