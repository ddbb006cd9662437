/*
 * Places each takeoff item on the site frame or records why it can't be placed, then counts placed
 * items for each takeoff total. Locations are walked in order. A location inside a schedule table
 * is only remembered as a listing. The first location that is outside every table and lies on the
 * frame places the item.
 */
#include "engine/site/site_items.h"

namespace engine {

void placeItems(const TakeoffResult& result, const FrameMap& frame, const ScheduleRegions& tables, SiteModel& model) {
  for (const TakeoffItem& item : result.items) {
    const Location* where = nullptr;
    const Location* listedAt = nullptr;  // its first row in a schedule on the frame
    const PrintedTable* listed = nullptr;
    bool drawn = false;  // located outside every schedule on the frame
    std::optional<FramePoint> at;
    for (const Location& loc : item.locs) {
      // at is reassigned for every location, so the break below is what keeps it matching where.
      at = frame.of(loc);
      // A schedule's row is where the table lists the item, not where it stands.
      const PrintedTable* t = at ? tables.at(loc.page, loc.x, loc.y) : nullptr;
      // Only the first table row is remembered, for the reason text; later rows still skip
      // placing.
      if (t && !listed) listed = t, listedAt = &loc;
      if (t) continue;
      // Set for any location outside a table, including one off the frame, which leads to the
      // "could not be carried" reason.
      drawn = true;
      if (at) {
        where = &loc;
        break;
      }
    }
    // Items without a number are recorded as 0.
    const int n = item.n.value_or(0);
    if (where) {
      model.placed.push_back({n, item.key, item.mark, std::string(nameOf(item.category)), item.description,
                              item.quantity, item.unit, item.quantityKnown, item.work, std::string(nameOf(item.status)),
                              where->sheet, at->x, at->y});
      continue;
    }
    const std::string sheet = item.locs.empty() ? std::string() : item.locs.front().sheet;
    // In the test, CB-2, located only on its schedule row, gets the "listed only" reason, while an
    // item with a drawn but off-frame location gets the other one.
    const std::string why =
        listed && !drawn ? "listed only in the " + listed->title + " on " + listedAt->sheet + ", drawn on no plan"
                         : "drawn only on " + sheet + ", which could not be carried onto the site frame";
    model.unplaced.push_back({n, item.description, sheet, why, std::string(nameOf(item.category)), item.quantity,
                              item.unit, item.quantityKnown, item.work});
  }
  for (const CategoryTotal& total : result.totals) {
    if (total.empty) continue;
    int placed = 0;
    const std::string category(nameOf(total.category));
    // This counts every entry of model.placed, including any already there before this call.
    for (const PlacedItem& p : model.placed) placed += p.category == category;
    model.counts.push_back({category, total.label, total.display, placed});
  }
}

}  // namespace engine
