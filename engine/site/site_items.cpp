#include "engine/site/site_items.h"

namespace engine {

void placeItems(const TakeoffResult& result, const FrameMap& frame, SiteModel& model) {
  for (const TakeoffItem& item : result.items) {
    const Location* where = nullptr;
    std::optional<FramePoint> at;
    for (const Location& loc : item.locs) {
      if ((at = frame.of(loc))) {
        where = &loc;
        break;
      }
    }
    const int n = item.n.value_or(0);
    if (where) {
      model.placed.push_back({n, item.key, item.mark, item.category, item.description, item.quantity, item.unit,
                              item.quantityKnown, item.work, item.status, where->sheet, at->x, at->y});
      continue;
    }
    const std::string sheet = item.locs.empty() ? std::string() : item.locs.front().sheet;
    model.unplaced.push_back({n, item.description, sheet,
                              "drawn only on " + sheet + ", which could not be carried onto the site frame",
                              item.category, item.quantity, item.unit, item.quantityKnown, item.work});
  }
  for (const CategoryTotal& total : result.totals) {
    if (total.empty) continue;
    int placed = 0;
    for (const PlacedItem& p : model.placed) placed += p.category == total.category;
    model.counts.push_back({total.category, total.label, total.display, placed});
  }
}

}  // namespace engine
