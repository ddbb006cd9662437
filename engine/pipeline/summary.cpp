/*
 * Builds the summary parts of the result from the numbered items and indexed sheets: totals per
 * category, a truth summary of what the counting missed, and notes on unread, scanned and
 * unnumbered sheets. Each function reads only its inputs and returns new values. runTakeoff calls
 * them after checkOffSheet, so the VERIFY marks and the off-sheet count are already set.
 */
#include "engine/pipeline/summary.h"

#include <algorithm>
#include <set>

#include "engine/sheet/location.h"
#include "engine/sheet/sheet_class.h"
#include "engine/text/numbers.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {

namespace {

// No separator before the first part; an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

std::string plural(int n, const std::string& one, const std::string& many) { return n == 1 ? one : many; }

}  // namespace

std::vector<CategoryTotal> buildTotals(const std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets) {
  // A category with no items is still listed when its family occurs among the sheets.
  std::set<std::string> families = familiesOf(sheets);
  std::vector<CategoryTotal> totals;
  for (const auto& cat : CATEGORIES) {
    std::vector<const TakeoffItem*> own;
    for (const auto& item : items)
      if (item.category == cat.key) own.push_back(&item);
    if (own.empty() && !families.count(std::string(cat.family))) continue;

    CategoryTotal t;
    t.category = cat.key;
    t.label = cat.label;
    t.unitHint = cat.unitHint;
    t.rows = static_cast<int>(own.size());
    for (const TakeoffItem* item : own) {
      if (item->status == ItemStatus::verify) ++t.verify;
      if (!item->quantityKnown) {
        ++t.unknown;
        continue;
      }
      // Rows with a known quantity add into one part per unit and work pair, in the order the
      // pairs are first seen.
      auto part = std::find_if(t.parts.begin(), t.parts.end(),
                               [&](const TotalPart& p) { return p.unit == item->unit && p.work == item->work; });
      if (part == t.parts.end()) {
        t.parts.push_back({item->unit, item->work, item->quantity});
      } else {
        part->total += item->quantity;
      }
    }
    // Drops each part whose total is not above zero; the negated test also drops a NaN total.
    std::erase_if(t.parts, [](const TotalPart& p) { return !(p.total > 0); });
    // Moves removal parts after all others and keeps each group's order.
    std::stable_sort(t.parts.begin(), t.parts.end(),
                     [](const TotalPart& a, const TotalPart& b) { return a.work != "removal" && b.work == "removal"; });
    // Empty means no rows at all, whatever the parts hold.
    t.empty = t.rows == 0;
    if (t.empty) {
      t.display = "None in this set";
    } else {
      std::vector<std::string> shown;
      for (const auto& p : t.parts)
        shown.push_back(formatEnUs(p.total) + " " + p.unit + (p.work == "removal" ? " removed" : ""));
      if (t.unknown) shown.push_back(std::to_string(t.unknown) + " to measure");
      // Rows with quantities that all sum to zero and no unknown rows leave nothing shown, hence
      // "to measure"; otherwise parts read like "<total> <unit> removed", joined by " · ".
      t.display = shown.empty() ? "to measure" : join(shown, " · ");
    }
    totals.push_back(std::move(t));
  }
  return totals;
}

TruthSummary buildTruth(const std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets, int offSheet) {
  TruthSummary t;
  std::set<std::string> named;
  for (const auto& item : items) {
    // Every item counts as found; categorized is what is left after Other.
    ++t.found;
    if (item.category == CategoryKey::other) ++t.other;
    if (!item.quantityKnown) ++t.unknown;
    if (item.status == ItemStatus::verify) ++t.verify;
    // Sheets that no item names end up in sheetsWithNoItems.
    named.insert(item.sheets.begin(), item.sheets.end());
  }
  t.categorized = t.found - t.other;
  t.offSheet = offSheet;
  for (const auto& s : sheets)
    if (!named.count(s.label)) t.sheetsWithNoItems.push_back(s.label);

  // Misses are added in a fixed order, and ok holds only when there are none.
  if (t.other)
    t.misses.push_back(std::to_string(t.other) + plural(t.other, " item", " items") +
                       " could not be placed in a priced category — see Other");
  if (t.unknown)
    t.misses.push_back(std::to_string(t.unknown) + plural(t.unknown, " row the plans give no quantity for — measure it",
                                                          " rows the plans give no quantity for — measure them"));
  if (t.verify) t.misses.push_back(std::to_string(t.verify) + plural(t.verify, " row", " rows") + " marked VERIFY");
  if (t.offSheet)
    t.misses.push_back(std::to_string(t.offSheet) + plural(t.offSheet, " row", " rows") +
                       " with a coordinate that does not land on its sheet");
  int empty = static_cast<int>(t.sheetsWithNoItems.size());
  if (empty)
    t.misses.push_back(std::to_string(empty) + plural(empty, " sheet", " sheets") +
                       " with nothing counted: " + join(t.sheetsWithNoItems, ", "));
  t.ok = t.misses.empty();
  return t;
}

std::vector<std::string> unreadNotes(const std::vector<UnreadPage>& unread, const std::vector<Sheet>& sheets) {
  std::vector<std::string> notes;
  for (const UnreadPage& u : unread) {
    // pageName is the fallback; a sheet on that page with a label replaces it, the last such sheet
    // winning.
    std::string label = pageName(u.page);
    for (const auto& s : sheets)
      if (s.page == u.page && !s.label.empty()) label = s.label;
    // A label starting with "Page " stands as is; any other gets "Sheet " in front.
    const std::string sheet = label.starts_with("Page ") ? label : "Sheet " + label;
    notes.push_back(sheet + " was not read: " + u.reason + ", so nothing on it is counted — review it by eye.");
  }
  return notes;
}

std::vector<std::string> buildNotes(const std::vector<std::string>& countingNotes, const std::vector<Sheet>& sheets) {
  // Counting notes come first, then the scanned-sheet and unnumbered-sheet notes.
  std::vector<std::string> notes = countingNotes;
  std::vector<std::string> raster;
  int unnumbered = 0;
  for (const auto& s : sheets) {
    // Sheets of kind "raster" are the scanned ones, listed by label.
    if (s.kind == "raster") raster.push_back(s.label);
    if (s.number.empty()) ++unnumbered;
  }
  // One scanned sheet gets singular wording and its own label; several get a count and a
  // comma-joined list.
  if (raster.size() == 1) {
    notes.push_back("1 sheet is scanned images (" + raster[0] +
                    "): text on it cannot be read, so nothing on it is counted — review it by eye.");
  } else if (raster.size() > 1) {
    notes.push_back(std::to_string(raster.size()) + " sheets are scanned images (" + join(raster, ", ") +
                    "): text on them cannot be read, so nothing on them is counted — review them by eye.");
  }
  if (unnumbered)
    notes.push_back(std::to_string(unnumbered) + plural(unnumbered, " sheet", " sheets") +
                    " had no readable sheet number; listed by page.");
  return notes;
}

}  // namespace engine
