// What is written rather than tagged: ponds, quantity call-outs, the site-data
// table, items named in words, the adding-up of repeated quantities, the rows
// the site-data table gives, the tree plan and the set's note.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/counting/callout_rows.h"
#include "engine/counting/callout_rules.h"
#include "engine/counting/carried_totals.h"
#include "engine/counting/keyword_callouts.h"
#include "engine/counting/plant_lists.h"
#include "engine/counting/quantity_tables.h"
#include "engine/counting/rules.h"
#include "engine/counting/setup.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {

namespace {

// ---- Ponds

void countPonds(const CountingSetup& setup, Counting& out) {
  // Names keep the order in which each pond is first met, page by page; the map alone would list
  // them alphabetically. A name drawn on several sheets becomes one row with a location for each
  // placement.
  std::vector<std::string> names;
  std::map<std::string, std::vector<Location>> locs;
  for (const auto& page : setup.pages) {
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& line = page.lines[i];
      auto name = pondNameOf(trim(line.text));
      if (!name) continue;
      // Lines inside a legend or flagged by the boiler-plate filter are skipped. So is a line
      // whose block text, as setup.blockTextOf gives it for that line, reads as existing work.
      if (setup.filters.inLegend(page, boxOf(line)) || setup.filters.boiler(line)) continue;
      if (isExisting(setup.blockTextOf(page.page, i))) continue;
      if (!locs.count(*name)) names.push_back(*name);
      locs[*name].push_back(makeLocation(page, setup.sheetOf(page.page), line));
    }
  }
  for (const auto& name : names) {
    // Quantity is always 1, however many placements a name has. A name starting with POND gives
    // "Stormwater pond (POND A)"; any other name gives "Stormwater basin (…)".
    TakeoffItem r = blankRow(name, CategoryKey::drainage,
                             (startsWith(name, "POND") ? "Stormwater pond (" : "Stormwater basin (") + name + ")");
    r.mark = name;
    r.quantity = 1;
    for (const auto& l : locs[name]) appendOnce(r.sheets, l.sheet);
    r.locs = locs[name];
    r.source = ItemSource::callout;
    out.items.push_back(std::move(r));
  }
}

// ---- Quantity call-outs

struct QuantityMatch {
  size_t index = 0, length = 0;  // code points
  // Text is the whole match. Number, approx (± or +/- when written), unit and description are the
  // captured pieces, uppercased as the input was.
  std::string text, number, approx, unit, description;
};

// Quantities written in call-outs: 250 LF OF 18 INCH RCP AT 0.5%,
// 2,450 SF OF EXISTING ASPHALT PAVEMENT, 88 LF 15" RCP @ 0.50%, and the
// pipe-first form 15" RCP (88 LF). Left to right, not overlapping.
std::vector<QuantityMatch> quantityMatches(const std::string& upper) {
  // A match starts where a run of digits starts (the same matches, one pass
  // over a long run of digits).
  static const Regex quantityFirst(
      "(?<!\\d)(?<!\\d,)(\\d[\\d,]*(?:\\.\\d+)?)\\s*(±|\\+/-)?\\s*(SF|LF|SY|CY|TONS|TON)\\b\\s*(?:OF\\s+)?"
      "([A-Z0-9\"'\\-/ ]{3,48}?)"
      "(?=\\s+(?:AROUND|AT|ON|IN|PER|FROM|TO|OVER|UNDER|ALONG|WITH)\\b|\\s*[(,.;@]|$)");
  // The pipe-first form puts the pipe in group 1 and the quantity in parentheses. For 15" RCP (88
  // LF) the description is 15" RCP, the number 88 and the unit LF.
  static const Regex pipeFirst(
      "(?<![A-Z0-9\"])(\\d{1,2}(?:\"|-INCH| INCH)\\s*[A-Z][A-Z0-9\"'\\-/ ]{1,40}?)\\s*"
      "\\(\\s*(\\d[\\d,]*(?:\\.\\d+)?)\\s*(±|\\+/-)?\\s*(SF|LF|SY|CY|TONS|TON)\\s*\\)");
  std::vector<QuantityMatch> out;
  // For 88 LF 15" RCP @ 0.50%, the lazy description stops where the lookahead sees " @". That
  // gives number 88, unit LF and description 15" RCP. Length is counted in code points because ±
  // takes more than one byte.
  for (const auto& m : quantityFirst.matchAll(upper))
    out.push_back({m.index, toUtf32(m.text).size(), m.text, m.group(1), m.group(2), m.group(3), m.group(4)});
  // Pipe-first matches are checked only against the quantity-first ones. Where the two forms
  // overlap, the quantity-first reading is kept.
  size_t first = out.size();
  for (const auto& m : pipeFirst.matchAll(upper)) {
    QuantityMatch q{m.index, toUtf32(m.text).size(), m.text, m.group(2), m.group(3), m.group(4), m.group(1)};
    bool overlaps = false;
    for (size_t i = 0; i < first; ++i)
      overlaps = overlaps || (q.index < out[i].index + out[i].length && out[i].index < q.index + q.length);
    if (!overlaps) out.push_back(q);
  }
  // Stable, so a pipe-first match starting where a quantity-first one starts stays after it.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  return out;
}

void countQuantities(const CountingSetup& setup, const PageText& page, const std::vector<QuantityTable>& summaries,
                     std::set<std::string>& keys, Counting& out) {
  // A description must hold three letters in a row, which drops captures such as 12" alone.
  static const Regex threeLetters("[A-Z]{3}"), removeWord("\\bREMOVE"),
      instruction("\\b(INSTALL|PROVIDE|CONTRACTOR|PLACE|CONSTRUCT|REMOVE)\\b");
  for (const auto& block : page.blocks) {
    if (inQuantityTable(summaries, page, block)) continue;
    std::string upper = toUpper(block.text);
    if (upper.find(':') != std::string::npos) continue;  // label-and-value text: the site-data table's
    for (const auto& m : quantityMatches(upper)) {
      double quantity = groupedNumber(m.number);
      std::string description = squish(m.description);
      if (description.empty() || description == "OF" || description == "AND" || description == "THE" ||
          !threeLetters.test(description) || quantity == 0)
        continue;
      // REMOVE anywhere in the block marks every quantity in it as removal. EXISTING ASPHALT
      // PAVEMENT becomes REMOVE EXISTING ASPHALT PAVEMENT.
      if (removeWord.test(upper) && !startsWith(description, "REMOVE")) description = "REMOVE " + description;
      std::string unit = startsWith(m.unit, "TON") ? "TON" : m.unit;
      // The key holds quantity, unit and description, and the key set is shared by every page. The
      // same call-out written twice anywhere in the set counts once, while different quantities of
      // one thing stay separate rows until foldQuantities. TONS and TON share the unit TON.
      std::string key = jsNumber(quantity) + "|" + unit + "|" + description;
      if (!keys.insert(key).second) continue;
      // The location is the first line of the block whose text contains the number string, or the
      // block's first line when none does.
      const TextLine* line = &block.lines.front();
      for (const auto& l : block.lines) {
        if (toUpper(l.text).find(m.number) != std::string::npos) {
          line = &l;
          break;
        }
      }
      // Without an instruction word the quantity reads as a table value. An approximate quantity
      // asks for verification only when it is instructed.
      bool instructed = instruction.test(upper);
      TakeoffItem r = blankRow("Q:" + key, categoryOfDescription(description), titleCase(description));
      r.quantity = quantity;
      r.work = workOf(description);
      r.unit = unit;
      r.sheets = {setup.labelOf(page.page)};
      r.locs = {makeLocation(page, setup.sheetOf(page.page), boxOf(*line), trim(m.text))};
      if (instructed && !m.approx.empty()) {
        r.status = ItemStatus::verify;
        r.reason = "plan states an approximate quantity (±) — confirm by measurement";
      }
      r.source = instructed ? ItemSource::callout : ItemSource::table;
      out.items.push_back(std::move(r));
    }
  }
}

// ---- Site data

void readSiteData(const CountingSetup& setup, const PageText& page, std::vector<SiteDataRow>& rows,
                  const SiteDataRules& limits) {
  // Label and value on one line, as in PARKING: 120 SPACES.
  static const Regex labelled("^([A-Z][A-Z \\/&-]{3,40}):\\s*(\\d[\\d,]*(?:\\.\\d+)?)\\s*±?\\s*(SF|AC|ACRES|SPACES)\\b",
                              true);
  static const Regex value("^(\\d[\\d,]*(?:\\.\\d+)?)\\s*±?\\s*(SF|AC|ACRES|SPACES)$", true);
  const Sheet* sheet = setup.sheetOf(page.page);
  for (const auto& line : page.lines) {
    auto m = labelled.exec(trim(line.text));
    if (!m) continue;
    rows.push_back({titleCase(trim(m->group(1))), groupedNumber(m->group(2)), toUpper(m->group(3)),
                    makeLocation(page, sheet, line)});
  }
  // A label line ending in a colon with its value on a line of its own to the right.
  const auto& up = setup.upright[page.page];
  // A label ending in a colon takes the line starting nearest to its right on the same baseline.
  // That line must sit within 0.45 text heights across and start between 2 units left of the
  // label's end and valueReach heights right of it. For size 10 and L.x1 = 100, its x0 must lie
  // between 98 and 400.
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const TextLine& label = page.lines[i];
    std::string text = trim(label.text);
    if (!endsWith(text, ":")) continue;
    std::string name = text.substr(0, text.size() - 1);
    size_t chars = utf16Length(name);
    if (chars < 3 || chars > 40) continue;
    // up is indexed in step with page.lines.
    const UprightLine& L = up[i];
    int best = -1;
    for (size_t j = 0; j < page.lines.size(); ++j) {
      if (j == i) continue;
      const UprightLine& V = up[j];
      if (std::fabs(V.y - L.y) < 0.45 * label.size && V.x0 > L.x1 - 2 && V.x0 < L.x1 + limits.valueReach * label.size &&
          (best < 0 || V.x0 < up[best].x0))
        best = static_cast<int>(j);
    }
    if (best < 0) continue;
    const TextLine& v = page.lines[best];
    auto m = value.exec(trim(v.text));
    // Only the nearest candidate is tried: if it is not a number with a unit, the label gives no
    // row.
    if (!m) continue;
    rows.push_back({titleCase(trim(name)), groupedNumber(m->group(1)), toUpper(m->group(2)),
                    makeLocation(page, sheet, boxOf(v), label.text + " " + v.text)});
  }
}

// ---- Adding up, site-table rows, trees

void foldQuantities(std::vector<TakeoffItem>& items) {
  // Q: rows with the same category, unit, work and squished uppercase description merge into the
  // first of them, which keeps its place. Other rows pass through unchanged. Two call-outs of 88
  // LF and 120 LF of 15" RCP on C-3 and C-4 become 208 LF, noted "2 call-outs on C-3, C-4 added
  // up".
  std::map<std::string, size_t> first;
  std::vector<TakeoffItem> kept;
  for (auto& r : items) {
    if (!startsWith(r.key, "Q:")) {
      kept.push_back(std::move(r));
      continue;
    }
    std::string key =
        std::string(nameOf(r.category)) + "|" + r.unit + "|" + r.work + "|" + squish(toUpper(r.description));
    auto [it, made] = first.emplace(key, kept.size());
    if (made) {
      kept.push_back(std::move(r));
      continue;
    }
    TakeoffItem& f = kept[it->second];
    f.quantity += r.quantity;
    for (auto& l : r.locs) f.locs.push_back(l);
    for (const auto& s : r.sheets) appendOnce(f.sheets, s);
    f.note = std::to_string(f.locs.size()) + " call-outs on " + joinTexts(f.sheets, ", ") + " added up";
    // A merged row needs verification if any part did; the first reason given is kept.
    if (r.status == ItemStatus::verify && f.status != ItemStatus::verify) {
      f.status = ItemStatus::verify;
      f.reason = r.reason;
    }
  }
  items = std::move(kept);
}

// The first rule whose pattern matches the label wins. Parking also takes a label containing SPACE
// when the unit is SPACES.
void addSiteTableRows(const std::vector<SiteDataRow>& rows, Counting& out) {
  struct SiteRule {
    Regex re;
    CategoryKey cat;
    const char* desc;
    const char* unit;
  };
  static const std::vector<SiteRule> rules = {
      {Regex("^PROPOSED PAVEMENT$|^ASPHALT", true), CategoryKey::asphalt, "Asphalt pavement", "SF"},
      {Regex("^PROPOSED SIDEWALK$", true), CategoryKey::sidewalk, "Concrete sidewalk", "SF"},
      {Regex("SPACES$", true), CategoryKey::striping, "Parking spaces", "EA"},
  };
  static const Regex space("SPACE", true);
  std::set<std::string> keys;
  for (const auto& row : rows) {
    const SiteRule* rule = nullptr;
    for (const auto& r : rules) {
      bool spaces = r.cat == CategoryKey::striping && row.unit == "SPACES" && space.test(row.label);
      if (r.re.test(row.label) || spaces) {
        rule = &r;
        break;
      }
    }
    // The negated test also skips a NaN value.
    if (!rule || !(row.value > 0)) continue;
    std::string unit = row.unit == "SPACES" ? "EA" : row.unit == "ACRES" ? "AC" : row.unit;
    // The unit must be the rule's own, so PROPOSED PAVEMENT given in AC yields no row.
    if (unit != rule->unit) continue;
    std::string key = std::string("A:") + std::string(nameOf(rule->cat)) + "|" + unit + "|" + rule->desc;
    // One row per category, unit and description: the first row in reading order gives the
    // quantity, and later ones are dropped, not summed.
    if (!keys.insert(key).second) continue;
    TakeoffItem r = blankRow(key, rule->cat, rule->desc);
    r.quantity = row.value;
    r.unit = unit;
    r.sheets = {row.loc.sheet};
    r.locs = {row.loc};
    r.note = "from the engineer's site data table on " + row.loc.sheet;
    r.source = ItemSource::table;
    out.items.push_back(std::move(r));
  }
}

void addTreeRow(const CountingSetup& setup, Counting& out) {
  // OAK TREE TO REMAIN adds the class "Oak — preserved"; TO BE REMOVED adds "removed".
  static const Regex treeClass("^([A-Z]+) TREE TO (BE REMOVED|REMAIN)$", true);
  for (const auto& r : out.items)
    if (r.category == CategoryKey::trees) return;
  std::vector<int> treePages;
  for (const auto& page : setup.pages) {
    const Sheet* s = setup.sheetOf(page.page);
    if (s && s->sheetClass.trees) treePages.push_back(page.page);
  }
  if (treePages.empty()) return;
  std::vector<std::string> classes, labels;
  for (int p : treePages) {
    labels.push_back(setup.labelOf(p));
    for (const auto& l : setup.pages[p].lines) {
      auto m = treeClass.exec(trim(l.text));
      if (!m) continue;
      appendOnce(classes,
                 titleCase(m->group(1)) + " — " + (toUpper(m->group(2)) == "REMAIN" ? "preserved" : "removed"));
    }
  }
  const PageText& first = setup.pages[treePages.front()];
  // The location is placed on the first tree sheet's first line; a sheet with no lines gives no
  // row at all.
  if (first.lines.empty()) return;
  std::string sheets = joinTexts(labels, ", ");
  TakeoffItem r = blankRow("T:trees", CategoryKey::trees,
                           classes.empty() ? "Trees, preserved and removed"
                                           : "Trees, preserved and removed (" + joinTexts(classes, "; ") + ")");
  // The trees are symbols with no labels, so the quantity stays unknown and the row asks for a
  // count by eye.
  r.quantity = 0;
  r.quantityKnown = false;
  r.sheets = labels;
  r.locs = {
      makeLocation(first, setup.sheetOf(first.page), boxOf(first.lines.front()), "Tree preservation plan " + sheets)};
  r.status = ItemStatus::verify;
  r.reason =
      "the tree preservation plan classifies trees as preserved or removed but the trees are drawn symbols "
      "with no labels — count them by eye on " +
      sheets;
  r.source = ItemSource::callout;
  out.items.push_back(std::move(r));
}

}  // namespace

void countCallouts(const CountingSetup& setup, Counting& out) {
  countPonds(setup, out);
  // Summaries of quantities are read first: their rows are counted from the
  // table alone, not again as call-outs or named items.
  const CalloutRules& rules = setup.rules.callouts;
  // The tables read here are passed to countQuantities and to the keyword pass so that text inside
  // them is not counted again.
  QuantityTables summaries = readQuantityTables(setup, rules.tables);
  std::vector<TakeoffItem> summarized = quantityTableItems(summaries.rows, rules.tables);
  for (auto& c : carriedUnitConflicts(setup, summaries.rows, rules.carried)) out.conflicts.push_back(std::move(c));
  std::set<std::string> quantityKeys;
  std::vector<SiteDataRow> siteData;
  for (const auto& page : setup.pages) {
    countQuantities(setup, page, summaries.tables, quantityKeys, out);
    readSiteData(setup, page, siteData, rules.siteData);
  }
  countKeywordCallouts(setup, summaries.tables, summarized, out, rules.keywords, rules.series);
  // Folding runs before the site-table, summary, tree and plant rows are added, so only call-out
  // quantities are ever added up.
  foldQuantities(out.items);
  addSiteTableRows(siteData, out);
  for (auto& r : summarized) out.items.push_back(std::move(r));
  addTreeRow(setup, out);
  // The trees a plant list plants, after the tree plan's row: a list is no
  // count of the trees the plan keeps or removes.
  for (auto& r : plantedTrees(setup, rules.plants)) out.items.push_back(std::move(r));

  // Areas keep the first of each label, value and unit; both site-data passes can read the same
  // row.
  std::set<std::tuple<std::string, double, std::string>> seen;
  for (const auto& row : siteData)
    if (seen.insert({row.label, row.value, row.unit}).second) out.areas.push_back(row);
  // A printed schedule counts even where none of its rows read.
  if (setup.tables.empty()) {
    // Only marks and size call-outs counted on the plans have a schedule to
    // stand without.
    bool tagCounts = std::any_of(out.items.begin(), out.items.end(), [](const TakeoffItem& i) {
      // Counts of tagged marks, and door or window call-outs, are what the note says stand alone.
      return i.source == ItemSource::tag || (i.source == ItemSource::callout &&
                                             (i.category == CategoryKey::door || i.category == CategoryKey::window));
    });
    out.notes.push_back(tagCounts ? "No window, door or structure schedule was found in this set; plan-view counts "
                                    "stand alone."
                                  : "No window, door or structure schedule was found in this set.");
  }
}

}  // namespace engine
