/*
 * Learns from the set which outline shape holds which series of tags. The text in each outline is
 * reduced to a tag code by tagCodeOf, and the codes are grouped by shapeKey. symbolSeries then
 * ties a shape to the single schedule whose uniquely listed marks it holds. Failing that, the
 * shape becomes a tag shape if a rule-read door or window tag is drawn in it. Grid bubbles are
 * found by gridLabels and left out first, since their numbers would look like a series' marks.
 */
#include "engine/counting/tag_symbols.h"

#include <cmath>
#include <vector>

#include "engine/counting/rules.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

long long sizeKey(double size, const TagReadingRules& g) {
  return static_cast<long long>(roundWhole(size / g.sizeStep));
}

std::set<size_t> gridLabels(const PageText& page, const std::vector<UprightLine>& up, const TagReadingRules& g) {
  // Each label is compared with every label, itself included, so a run counts its own first label.
  // Labels need not be neighbours, only aligned within alignSizes text heights and of one size
  // key.
  static const Regex label("^(\\d{1,2}|[A-Z]{1,2})$");
  std::vector<size_t> labels;
  for (size_t i = 0; i < page.lines.size(); ++i)
    if (label.test(page.lines[i].text)) labels.push_back(i);
  std::set<size_t> grid;
  // The rows pass compares the centres' y, so it finds labels along one row; the columns pass
  // compares x. A label may be taken by either pass.
  for (bool rows : {true, false}) {
    for (size_t a : labels) {
      std::vector<size_t> run;
      for (size_t b : labels) {
        const TextLine &la = page.lines[a], &lb = page.lines[b];
        if (sizeKey(la.size, g) != sizeKey(lb.size, g)) continue;
        double d = rows ? up[a].cy() - up[b].cy() : up[a].cx() - up[b].cx();
        if (std::fabs(d) < g.alignSizes * la.size) run.push_back(b);
      }
      if (run.size() >= g.gridRun) grid.insert(run.begin(), run.end());
    }
  }
  return grid;
}

std::string shapeKey(const TagOutline& o) {
  switch (o.shape) {
    case OutlineShape::ellipse: return "ellipse";
    case OutlineShape::box: return "box";
    case OutlineShape::rounded: return "rounded";
    case OutlineShape::diamond: return "diamond";
    case OutlineShape::hexagon: return "hexagon";
    case OutlineShape::other: break;
  }
  // Other shapes are told apart by their corner count: five corners give polygon5.
  return "polygon" + std::to_string(o.corners);
}

std::optional<std::string> tagCodeOf(const TextLine& line) {
  static const Regex code("^([A-Z]{1,4}-?\\d{1,5}[A-Z]?|\\d{1,4}[A-Z]?|[A-Z]{1,3})$");
  std::string t = toUpper(trim(line.text));
  if (!code.test(t)) return std::nullopt;
  return t;
}

std::string codeForm(const std::string& code) {
  std::string out;
  // Hyphens and other characters stay as written: D-12 gives A-99.
  for (char c : code) out += c >= '0' && c <= '9' ? '9' : c >= 'A' && c <= 'Z' ? 'A' : c;
  return out;
}

SymbolSeries symbolSeries(const CountingSetup& setup) {
  // The schedules that list each mark, as written.
  std::map<std::string, std::set<std::string>> listedBy;
  for (const auto& r : setup.rows) listedBy[normaliseMark(r.mark)].insert(r.schedule);
  // The codes drawn in each shape of outline, and whether a rule reads a
  // door or window tag in it.
  std::map<std::string, std::set<std::string>> codes;
  std::set<std::string> ruleRead;
  for (const auto& page : setup.pages) {
    const Sheet* sheet = setup.sheetOf(page.page);
    if (sheet && sheet->sheetClass.trade) continue;
    const std::set<size_t> grid = gridLabels(page, setup.upright[page.page], setup.rules.tags);
    for (size_t i = 0; i < page.lines.size(); ++i) {
      if (grid.count(i)) continue;
      const TagOutline* o = setup.outlineOf[page.page][i];
      if (!o) continue;
      const TextLine& l = page.lines[i];
      auto code = tagCodeOf(l);
      if (!code || setup.listLines.count({page.page, i}) || setup.filters.inTitleBand(page, boxOf(l))) continue;
      if (inScheduleTable(setup, page.page, setup.upright[page.page][i], setup.rules.tags.tableMargin * l.size))
        continue;
      const std::string key = shapeKey(*o);
      codes[key].insert(*code);
      // A shape that holds a rule-read building tag anywhere becomes a fallback tag shape below.
      if (const TagRule* rule = tagRuleOf(*code); rule && isBuildingCategory(rule->cat)) ruleRead.insert(key);
    }
  }
  SymbolSeries out;
  for (const auto& [key, drawn] : codes) {
    std::map<std::string, int> only;  // schedule -> codes drawn here that it alone lists
    for (const auto& c : drawn) {
      auto it = listedBy.find(c);
      // A code that several schedules list says nothing about which one the shape serves, so it is
      // not counted.
      if (it != listedBy.end() && it->second.size() == 1) ++only[*it->second.begin()];
    }
    // Exactly one schedule must own unique codes in this shape. Hexagons holding W1 and W2 (in the
    // window schedule only) and 101 (in the door schedule only) give two owners and map to no
    // schedule.
    if (only.size() == 1 && only.begin()->second >= setup.rules.tags.seriesMarks)
      out.scheduleOf[key] = only.begin()->first;
    else if (ruleRead.count(key)) out.tagShapes.insert(key);
  }
  return out;
}

}  // namespace engine
