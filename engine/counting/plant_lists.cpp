/*
 * Turns the plant lists printed on a page into counted tree items. plantedTrees looks on each page
 * for a short level line titled like a plant or tree list and passes it to readList. readList
 * gathers the level lines in a band below the title, groups them into rows, finds a header row
 * with quantity and name columns, and reads the rows under it, giving each cell to the nearest
 * header column. Rows that are trees by heading, by list title or by sheet title are summed into
 * one item per list.
 */
#include "engine/counting/plant_lists.h"

#include <cmath>

#include "engine/counting/callout_rows.h"
#include "engine/counting/schedules.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

struct PlantRow {
  bool tree = false;  // listed under a heading of trees
  double quantity = 0;
  std::string name;
  Location loc;
};

// The rows of the list under the title line `t`, with whether the list
// groups its rows under headings; nullopt when no header stands under it.
std::optional<std::pair<std::vector<PlantRow>, bool>> readList(const CountingSetup& setup, const PageText& page,
                                                               const std::vector<PlacedLine>& level,
                                                               const PlacedLine& t, const PlantListRules& rules) {
  static const Regex qtyHeader("^(?:QTY\\.?|QUANTITY|QUAN\\.?|COUNT|NO\\.)$", true);
  static const Regex nameHeader("^(?:BOTANICAL(?: NAME)?|COMMON(?: NAME)?|(?:PLANT )?NAME|PLANT|SPECIES|DESCRIPTION)$",
                                true);
  static const Regex botanical("^BOTANICAL", true);
  static const Regex heading(
      "^(?:(?:DECIDUOUS|EVERGREEN|ORNAMENTAL|SHADE|STREET|CANOPY|UNDERSTORY|FLOWERING) )?(TREES?)$|"
      "^(?:SHRUBS?|GROUND ?COVERS?|PERENNIALS?|ANNUALS?|GRASSES|ORNAMENTAL GRASSES|VINES?)$",
      true);
  static const Regex count("^\\d{1,4}$");
  const double size = t.line->size;
  std::vector<PlacedLine> region;
  // Lines below the title form the list's region when their left edge lies between reachBack text
  // heights before and reachAcross text heights after the title's left edge; smaller y is lower on
  // the page.
  for (const auto& l : level)
    if (l.u.y < t.u.y && l.u.x0 >= t.u.x0 - rules.reachBack * size && l.u.x0 <= t.u.x0 + rules.reachAcross * size)
      region.push_back(l);
  auto rows = groupRows(std::move(region));
  // The header: a quantity column and a name column, right under the title.
  int header = -1;
  // Only the first headerRows rows within reachDown text heights of the title may be the header,
  // and the first row with both a quantity cell and a name cell wins.
  for (int r = 0; r < static_cast<int>(rows.size()) && r < rules.headerRows; ++r) {
    if (t.u.y - rows[r].front().u.y > rules.reachDown * size) break;
    bool qty = false, name = false;
    for (const auto& c : rows[r]) {
      qty = qty || qtyHeader.test(trim(c.line->text));
      name = name || nameHeader.test(trim(c.line->text));
    }
    if (qty && name) {
      header = r;
      break;
    }
  }
  if (header < 0) return std::nullopt;
  struct Column {
    std::string head;
    double cx;
  };
  // Every header cell becomes a column, KEY included, and each later cell goes to the column whose
  // centre is nearest its own.
  std::vector<Column> columns;
  for (const auto& c : rows[header]) columns.push_back({toUpper(trim(c.line->text)), c.u.cx()});
  auto columnOf = [&](double x) {
    size_t best = 0;
    for (size_t i = 1; i < columns.size(); ++i)
      if (std::fabs(columns[i].cx - x) < std::fabs(columns[best].cx - x)) best = i;
    return best;
  };
  std::vector<PlantRow> out;
  bool headings = false, underTrees = false;
  double last = rows[header].front().u.y;
  int misses = 0;
  for (size_t r = header + 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    // A vertical gap of more than rowGap text heights ends the list, which keeps notes printed
    // well below it out of the list.
    if (last - row.front().u.y > rules.rowGap * row.front().line->size) break;
    last = row.front().u.y;
    if (row.size() == 1) {
      if (auto h = heading.exec(trim(row.front().line->text))) {
        headings = true;
        // Only the tree alternatives fill group 1, so DECIDUOUS TREES sets underTrees, SHRUBS
        // clears it, and the rows that follow inherit the state.
        underTrees = !h->group(1).empty();
        continue;
      }
    }
    std::string qty, name, common;
    Box box{row.front().u.x0, row.front().u.y0, row.front().u.x1, row.front().u.y1};
    for (const auto& c : row) {
      widen(box, c.u);
      const Column& col = columns[columnOf(c.u.cx())];
      std::string text = trim(c.line->text);
      // Quantity cells are joined as text. A BOTANICAL column fills the name, and any other name
      // column, such as COMMON NAME or DESCRIPTION, fills the fallback.
      if (qtyHeader.test(col.head)) qty += text;
      else if (nameHeader.test(col.head)) (botanical.test(col.head) ? name : common) += (text + " ");
    }
    if (name.empty()) name = common;
    // A row without a one-to-four-digit count or without a name is a miss; each good row resets
    // the misses, and rules.misses misses in a row end the list.
    if (!count.test(qty) || trim(name).empty()) {
      if (++misses >= rules.misses) break;
      continue;
    }
    misses = 0;
    out.push_back({underTrees, groupedNumber(qty), titleCase(squish(name)),
                   makeLocation(page, setup.sheetOf(page.page), pageBoxOf(page, box), qty + " " + squish(name))});
  }
  return std::pair{out, headings};
}

}  // namespace

std::vector<TakeoffItem> plantedTrees(const CountingSetup& setup, const PlantListRules& rules) {
  static const Regex title(
      "^(?:PROPOSED )?(?:PLANT|PLANTING|TREE|TREE PLANTING|LANDSCAPE|LANDSCAPE PLANT)S? (?:LIST|SCHEDULE)$", true);
  static const Regex namesTrees("\\bTREES?\\b", true);
  static const Regex treeSheet("\\bTREE", true);
  std::vector<TakeoffItem> out;
  for (const auto& page : setup.pages) {
    const auto& up = setup.upright[page.page];
    std::vector<PlacedLine> level;
    for (size_t i = 0; i < page.lines.size(); ++i)
      if (up[i].angle >= -0.5 && up[i].angle < 0.5) level.push_back({&page.lines[i], up[i]});
    const Sheet* sheet = setup.sheetOf(page.page);
    for (const auto& t : level) {
      std::string text = trim(t.line->text);
      if (utf16Length(text) >= rules.titleChars || !title.test(text)) continue;
      auto list = readList(setup, page, level, t, rules);
      if (!list) continue;
      auto& [rows, headings] = *list;
      // Without headings the list is of trees where its title or its sheet says so.
      bool allTrees = !headings && (namesTrees.test(text) || (sheet && treeSheet.test(sheet->title)));
      // The key carries the page label and the title text, so two lists give two items.
      TakeoffItem r =
          blankRow("A:trees|EA|Proposed trees|" + setup.labelOf(page.page) + "|" + text, CategoryKey::trees, "");
      std::vector<std::string> names;
      r.quantity = 0;
      for (const auto& p : rows) {
        // With headings, only rows under a tree heading count; without headings, a list counts
        // whole or not at all.
        if (!(allTrees || p.tree)) continue;
        r.quantity += p.quantity;
        names.push_back(jsNumber(p.quantity) + " " + p.name);
        r.locs.push_back(p.loc);
      }
      // A list with no tree rows yields no item.
      if (r.locs.empty()) continue;
      r.description = "Proposed trees (" + joinTexts(names, "; ") + ")";
      r.sheets = {setup.labelOf(page.page)};
      r.note = "from the plant list " + text + " on " + setup.labelOf(page.page);
      r.source = ItemSource::table;
      out.push_back(std::move(r));
    }
  }
  return out;
}

}  // namespace engine
