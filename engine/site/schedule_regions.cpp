/*
 * Collects the tables that a supplied reader finds on each frame sheet's page, with each table's
 * box turned into page points, grouped by page. `at` then tells which table, if any, covers a
 * point. With no reader given, nothing is collected, and every lookup returns null.
 */
#include "engine/site/schedule_regions.h"

#include <utility>

#include "engine/sheet/viewed.h"

namespace engine {

ScheduleRegions::ScheduleRegions(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                 const FrameMap& frame, const TablesOnPage& tablesOn) {
  if (!tablesOn) return;
  for (const Sheet& sheet : sheets) {
    if (!frame.onFrame(sheet.page) || sheet.page < 0 || size_t(sheet.page) >= pages.size()) continue;
    const PageText& page = pages[size_t(sheet.page)];
    for (PrintedTable& t : tablesOn(page, sheet)) {
      const Box box = pageBoxOf(page, t.box);
      pages_[sheet.page].push_back({std::move(t), box});
    }
  }
}

const PrintedTable* ScheduleRegions::at(int page, double x, double y) const {
  auto it = pages_.find(page);
  if (it == pages_.end()) return nullptr;
  // Boxes are tested in the order collected, and their edges count as inside. Where boxes overlap,
  // the table read first is returned.
  for (const Region& r : it->second)
    if (x >= r.box.x0 && x <= r.box.x1 && y >= r.box.y0 && y <= r.box.y1) return &r.table;
  return nullptr;
}

const PrintedTable* ScheduleRegions::at(const PageText& page, const TextLine& line) const {
  return at(page.page, (line.x0 + line.x1) / 2, (line.y0 + line.y1) / 2);
}

}  // namespace engine
