/*
 * Finds pay items that a sheet's carried-totals row and the set's summary of quantities price in
 * different units. For each level line reading TOTALS CARRIED TO THE GENERAL SUMMARY, every plain
 * number to its right on the same row is a column total. The nearest unit cell above it gives the
 * column's unit, headingOf reads the heading above that cell, and itemWords reduces the heading
 * and each summary description to comparable words. Matching words whose normalized units differ
 * yield one conflict per summary row.
 */
#include "engine/counting/carried_totals.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Level means an angle in [-0.5, 0.5) degrees; on its side means within one degree of 90 or -90,
// either way round.
bool level(const UprightLine& u) { return u.angle >= -0.5 && u.angle < 0.5; }
bool onItsSide(const UprightLine& u) { return std::fabs(std::fabs(u.angle) - 90) < 1; }

// The words a pay item is matched by: letters and digits, a plural's S
// dropped (MARKINGS is MARKING), pay item numbers (644, 621 54000) left out.
std::string itemWords(const std::string& text) {
  // Whole words of three or more digits are pay item numbers; a 21 or a 6 is kept.
  static const Regex itemNumber("^\\d{3,}$");
  std::string plain;
  for (char32_t c : toUtf32(toUpper(text))) appendUtf8(plain, isAsciiWord(c) || c > 0x7F ? c : U' ');
  std::string out;
  for (std::string w : splitWords(plain)) {
    if (itemNumber.test(w)) continue;
    // Only words longer than three characters lose a final S, so LINES becomes LINE but a
    // three-letter word ending in S is kept.
    if (w.size() > 3 && w.back() == 'S') w.pop_back();
    out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

// The heading of the column over [x0, x1] above its unit cell: level lines
// top down, then the lines set on their side, one line of the heading per
// left edge, its pieces joined along the line.
std::string headingOf(const PageText& page, const std::vector<UprightLine>& up, const UprightLine& unit, double x0,
                      double x1, double size, const CarriedTotalRules& rules) {
  // Candidates lie between a little below the unit cell's top (sameLine sizes) and headingReach
  // sizes above it, and must overlap [x0, x1]; lines at other angles are ignored.
  std::vector<size_t> flat, side;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const UprightLine& u = up[i];
    if (u.y0 < unit.y1 - rules.sameLine * size || u.y0 > unit.y1 + rules.headingReach * size) continue;
    if (u.x1 < x0 || u.x0 > x1) continue;
    if (level(u)) flat.push_back(i);
    else if (onItsSide(u)) side.push_back(i);
  }
  // Level lines read top down, since larger y is higher; the stable sort keeps page order within
  // one row.
  std::stable_sort(flat.begin(), flat.end(), [&](size_t a, size_t b) { return up[a].y > up[b].y; });
  std::string out;
  for (size_t i : flat) out += (out.empty() ? "" : " ") + page.lines[i].text;
  // Text turned a quarter counter-clockwise reads upward, its next line to
  // the right; turned clockwise, downward and to the left.
  std::stable_sort(side.begin(), side.end(), [&](size_t a, size_t b) {
    bool up90 = up[a].angle > 0;
    // Pieces whose left edges differ by more than sameLine sizes belong to different lines of the
    // heading.
    if (std::fabs(up[a].x0 - up[b].x0) > rules.sameLine * size) return up90 ? up[a].x0 < up[b].x0 : up[a].x0 > up[b].x0;
    return up90 ? up[a].y0 < up[b].y0 : up[a].y1 > up[b].y1;
  });
  for (size_t k = 0; k < side.size(); ++k) {
    size_t i = side[k];
    bool newLine = k == 0 || std::fabs(up[side[k - 1]].x0 - up[i].x0) > rules.sameLine * size;
    double gap = 0;
    if (!newLine) {
      const UprightLine& prev = up[side[k - 1]];
      // The gap along the reading direction, from the previous piece's end to this piece's start.
      gap = up[i].angle > 0 ? up[i].y0 - prev.y1 : prev.y0 - up[i].y1;
    }
    // A piece close to the previous one is glued on without a space, so the pieces RAI and SED
    // read RAISED. A new line, or a gap wider than pieceGap times this piece's size, adds a space.
    bool space = newLine || gap > rules.pieceGap * page.lines[i].size;
    out += (out.empty() || !space ? "" : " ") + page.lines[i].text;
  }
  return out;
}

}  // namespace

std::vector<Conflict> carriedUnitConflicts(const CountingSetup& setup, const std::vector<QuantityRow>& summary,
                                           const CarriedTotalRules& rules) {
  static const Regex carried("\\bTOTALS?\\s+CARRIED\\s+(?:FORWARD\\s+)?TO\\s+(?:THE\\s+)?(?:GENERAL\\s+)?SUMMARY\\b",
                             true);
  static const Regex number("^\\d[\\d,]*(?:\\.\\d+)?$");
  std::vector<Conflict> out;
  // With no summary rows there is nothing to compare against.
  if (summary.empty()) return out;
  // The summary's rows by their words; a description printed twice
  // (differently) matches neither.
  std::map<std::string, const QuantityRow*> byWords;
  std::set<std::string> twice;
  // The first row with a given set of words is kept. A later row with the same words and a
  // different printed unit marks them twice, so no column matches them; units are compared as
  // printed here.
  for (const auto& r : summary) {
    std::string w = itemWords(r.description);
    if (w.empty() || r.unit.empty()) continue;
    auto [it, made] = byWords.emplace(w, &r);
    if (!made && it->second->unit != r.unit) twice.insert(w);
  }
  // Summary rows already reported, so each pay item gives at most one conflict across all pages.
  std::set<const QuantityRow*> reported;
  for (const auto& page : setup.pages) {
    const auto& up = setup.upright[page.page];
    const Sheet* sheet = setup.sheetOf(page.page);
    for (size_t l = 0; l < page.lines.size(); ++l) {
      if (!level(up[l]) || !carried.test(page.lines[l].text)) continue;
      const double rowSize = page.lines[l].size;
      // A total must be level, lie right of the phrase and within rowSlack sizes of its row, and
      // be a plain number such as 1563, 1,563 or 9.48.
      for (size_t n = 0; n < page.lines.size(); ++n) {
        const UprightLine& t = up[n];
        if (!level(t) || t.x0 <= up[l].x1 || std::fabs(t.y - up[l].y) > rules.rowSlack * rowSize ||
            !number.test(page.lines[n].text))
          continue;
        double size = page.lines[n].size;
        double x0 = t.x0 - rules.columnSlack * size, x1 = t.x1 + rules.columnSlack * size;
        // The column's unit: the nearest unit cell above its total.
        int unit = -1;
        // Nearest means the lowest unit cell still above the total; cells reading LS, or giving no
        // unit, are passed over.
        for (size_t i = 0; i < page.lines.size(); ++i) {
          const UprightLine& u = up[i];
          if (!level(u) || u.y <= t.y || u.x1 < x0 || u.x0 > x1) continue;
          auto tu = takeoffUnitOf(trim(page.lines[i].text));
          if (!tu || tu->unit.empty() || tu->unit == "LS") continue;
          if (unit < 0 || u.y < up[unit].y) unit = static_cast<int>(i);
        }
        if (unit < 0) continue;
        const UprightLine& u = up[unit];
        // The heading span is the union of the column's widened span and the unit cell's own
        // extent.
        std::string heading = headingOf(page, up, u, std::min(x0, u.x0), std::max(x1, u.x1), size, rules);
        std::string words = itemWords(heading);
        auto row = byWords.find(words);
        if (words.empty() || row == byWords.end() || twice.count(words)) continue;
        const QuantityRow& r = *row->second;
        std::string printed = trim(page.lines[unit].text);
        auto ours = takeoffUnitOf(printed), theirs = takeoffUnitOf(r.unit);
        // Units are compared after takeoffUnitOf normalizes them, so EA and EACH agree while FT.
        // (LF) and EACH (EA) do not. An unreadable unit on either side gives no conflict.
        if (!ours || !theirs || theirs->unit.empty() || ours->unit == theirs->unit) continue;
        // insert fails when this summary row has already been reported.
        if (!reported.insert(&r).second) continue;
        std::string label = setup.labelOf(page.page);
        std::string where = r.table.empty() ? "the summary" : r.table;
        const std::string& total = page.lines[n].text;
        std::vector<Location> at = {makeLocation(page, sheet, page.lines[unit]),
                                    makeLocation(page, sheet, page.lines[n])};
        // The summary's side comes first, then the sheet's side with two locations, the unit cell
        // and then the total. The aggregate's order is kind, attribute, subject, values, headline,
        // why, delta, severity.
        out.push_back(Conflict{
            "cross-sheet",
            "Unit",
            r.description,
            {{theirs->unit, r.quantity + " " + r.unit + " (" + where + " on " + r.loc.sheet + ")", {r.loc}},
             {ours->unit, total + " " + printed + " (carried to the summary on " + label + ")", at}},
            r.description + " is paid by " + r.unit + " in " + where + " but by " + printed + " on " + label,
            "One pay item in two units: the quantity is priced in one of them, and the bid is wrong by the other.",
            "units differ",
            "medium",
            std::nullopt});
      }
    }
  }
  return out;
}

}  // namespace engine
