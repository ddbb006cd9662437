/*
 * Orders and numbers the merged conflicts and the counted items, and flags items whose locations
 * fall off their sheets. Conflicts sort by a severity rank, then by the lowest page among all
 * their values' locations, and get ids from C-01. Items without a location are dropped, and the
 * rest sort by their first location's page, then down, then across. checkOffSheet changes status
 * and reason in place. Both sorts are stable, so full ties keep the order they arrived in.
 */
#include "engine/pipeline/numbering.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/text/numbers.h"

namespace engine {

namespace {

// Only "high" and "medium" have ranks of their own; any other string, empty included, ranks last
// as 2.
int severityRank(const std::string& s) { return s == "high" ? 0 : s == "medium" ? 1 : 2; }

// The lowest page over every location of every value, not just the first value's.
int firstPage(const Conflict& c) {
  int first = INT_MAX;  // none: after every conflict that has a location
  for (const auto& v : c.values)
    for (const auto& l : v.locs) first = std::min(first, l.page);
  return first;
}

// A coordinate that is not a number sorts after every one that is, so the
// order stays strict.
double sortable(double v) { return std::isnan(v) ? std::numeric_limits<double>::infinity() : v; }

}  // namespace

std::vector<Conflict> numberConflicts(std::vector<Conflict> merged) {
  // Conflicts equal on both keys keep their merge order because the sort is stable.
  std::stable_sort(merged.begin(), merged.end(), [](const Conflict& a, const Conflict& b) {
    int sa = severityRank(a.severity), sb = severityRank(b.severity);
    if (sa != sb) return sa < sb;
    return firstPage(a) < firstPage(b);
  });
  // zeroPad pads to at least two digits: the first id is "C-01" and the hundredth "C-100".
  for (size_t i = 0; i < merged.size(); ++i) merged[i].id = "C-" + zeroPad(static_cast<long long>(i + 1), 2);
  return merged;
}

std::vector<TakeoffItem> numberItems(std::vector<TakeoffItem> counted) {
  std::vector<TakeoffItem> items;
  // Items are moved out of counted, which the function took by value.
  for (auto& item : counted)
    if (!item.locs.empty()) items.push_back(std::move(item));
  std::stable_sort(items.begin(), items.end(), [](const TakeoffItem& a, const TakeoffItem& b) {
    // Every item left has at least one location, so front() always has an element.
    const Location &la = a.locs.front(), &lb = b.locs.front();
    if (la.page != lb.page) return la.page < lb.page;
    // NaN compares false both ways, which would break the strict ordering the sort needs; sortable
    // sends it after every number.
    double ya = sortable(la.inY), yb = sortable(lb.inY);
    if (ya != yb) return ya < yb;
    return sortable(la.inX) < sortable(lb.inX);
  });
  // Numbers follow the sorted order, starting at 1.
  for (size_t i = 0; i < items.size(); ++i) items[i].n = static_cast<int>(i + 1);
  return items;
}

int checkOffSheet(std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets) {
  int flagged = 0;
  for (auto& item : items) {
    std::vector<const Location*> off;
    for (const auto& l : item.locs) {
      // A location lands when its page indexes a sheet and both coordinates are finite and within
      // the sheet with half an inch to spare: on a 36 by 24 in sheet, x runs from -0.5 to 36.5.
      bool lands = l.page >= 0 && l.page < static_cast<int>(sheets.size()) && std::isfinite(l.inX) &&
                   std::isfinite(l.inY) && l.inX >= -0.5 && l.inY >= -0.5 && l.inX <= sheets[l.page].widthIn + 0.5 &&
                   l.inY <= sheets[l.page].heightIn + 0.5;
      // Points into item.locs, which does not change while these pointers are used.
      if (!lands) off.push_back(&l);
    }
    if (off.empty()) continue;
    std::string list;
    for (const Location* l : off) {
      if (!list.empty()) list += "; ";
      // fixed1 prints one decimal, so 2.25 shows as 2.3 and 30.04 as 30.0.
      list += l->sheet + " @ " + fixed1(l->inX) + "in," + fixed1(l->inY) + "in";
    }
    size_t n = item.locs.size();
    // The count is over all the item's locations, and the noun follows that total: "1 of 1
    // location", "2 of 3 locations".
    std::string text = std::to_string(off.size()) + " of " + std::to_string(n) + (n == 1 ? " location" : " locations") +
                       " do not land on the sheet (" + list + ") — the coordinate is wrong, find it by eye";
    item.status = ItemStatus::verify;
    // A reason already set is kept, and the new text is appended after "; ".
    item.reason = item.reason.empty() ? text : item.reason + "; " + text;
    ++flagged;
  }
  return flagged;
}

}  // namespace engine
