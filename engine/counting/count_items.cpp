/*
 * Builds the shared state that the counting passes read, and runs the passes. CountingSetup reads
 * the schedule tables and mark lists once and indexes schedule rows by rounded height. Per page,
 * it maps each line to the block that holds it, to its upright geometry and to its outline.
 * Helpers test whether a line sits in a schedule row or table. countItems blanks scanned pages,
 * builds the setup, then runs the tag, size callout and callout passes into one Counting.
 */
#include "engine/counting/count_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/counting/setup.h"
#include "engine/counting/sizes.h"
#include "engine/sheet/location.h"
#include "engine/sheet/sheet_class.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// The key is the text followed by the raw bytes of x and y, so a block's copy matches only when
// its text and origin are bit-for-bit identical.
std::string lineKey(const TextLine& l) {
  std::string k = l.text;
  k.append(reinterpret_cast<const char*>(&l.x), sizeof l.x);
  k.append(reinterpret_cast<const char*>(&l.y), sizeof l.y);
  return k;
}

}  // namespace

CountingSetup::CountingSetup(const std::vector<PageText>& pages_, const std::vector<Sheet>& sheets_,
                             const CountingRules& rules_)
    : pages(pages_), sheets(sheets_), rules(rules_), filters(pages_, rules_.filters, rules_.tags) {
  // Starts from the sheet families; a building schedule found below can still turn it on, never
  // off.
  buildingSheets = familiesOf(sheets).count("building") > 0;
  for (const auto& s : sheets)
    if (!s.number.empty()) sheetNumbers.insert(s.number);
  Schedules schedules = readScheduleTables(pages, sheets, rules.schedules);
  rows = std::move(schedules.rows);
  tables = std::move(schedules.tables);
  // A set that prints a window, door or opening schedule holds building work,
  // whatever its sheets are titled (a site plan beside its opening schedule).
  // Only a printed table counts, not a note that names one.
  static const Regex buildingSchedule(
      "\\b(?:WINDOW|DOOR|OPENING|STOREFRONT|GLAZING)S?\\b.*\\bSCHEDULE\\b|\\bSCHEDULE OF (?:WINDOWS|DOORS|OPENINGS)\\b",
      true);
  for (const auto& t : tables)
    if (buildingSchedule.test(t.title)) buildingSheets = true;
  listed = readMarkLists(pages, sheets, rules.lists);
  for (const auto& m : listed) listLines.insert({m.page, m.line});
  // Each schedule row's rounded height per page, the quick test inScheduleRow tries before
  // scanning rows.
  for (const auto& r : rows) rowBands.insert({r.loc.page, static_cast<long long>(roundWhole(r.uy))});
  for (const auto& page : pages) {
    // The per-page vectors are indexed by page number, so they grow to the highest page seen
    // rather than to the count of pages.
    if (static_cast<int>(blockOf.size()) <= page.page) {
      blockOf.resize(page.page + 1);
      upright.resize(page.page + 1);
    }
    // Blocks hold copies of the page's lines: match them by text and origin.
    std::unordered_map<std::string, int> blockByLine;
    // emplace keeps the first block for a line printed identically in two blocks.
    for (size_t b = 0; b < page.blocks.size(); ++b)
      for (const auto& l : page.blocks[b].lines) blockByLine.emplace(lineKey(l), static_cast<int>(b));
    auto& of = blockOf[page.page];
    for (const auto& l : page.lines) {
      auto it = blockByLine.find(lineKey(l));
      // -1 marks a line that belongs to no block; blockTextOf then falls back to the line itself.
      of.push_back(it == blockByLine.end() ? -1 : it->second);
    }
    upright[page.page] = uprightLines(page);
    if (static_cast<int>(outlineOf.size()) <= page.page) outlineOf.resize(page.page + 1);
    outlineOf[page.page].assign(page.lines.size(), nullptr);
    // Outline indices past the page's lines are dropped; lines without an outline keep nullptr.
    for (const auto& o : page.outlines)
      if (o.line < page.lines.size()) outlineOf[page.page][o.line] = &o;
  }
}

// Sheets are indexed by page number; a page outside them has no sheet and gets nullptr.
const Sheet* CountingSetup::sheetOf(int page) const {
  return page >= 0 && page < static_cast<int>(sheets.size()) ? &sheets[page] : nullptr;
}

std::string CountingSetup::labelOf(int page) const { return sheetLabel(sheetOf(page), page); }

// page and line must be valid indices, since nothing here checks them; the result is upper-cased
// either way.
std::string CountingSetup::blockTextOf(int page, size_t line) const {
  int b = blockOf[page][line];
  return b < 0 ? toUpper(pages[page].lines[line].text) : toUpper(pages[page].blocks[b].text);
}

bool isBuildingCategory(CategoryKey cat) {
  return cat == CategoryKey::window || cat == CategoryKey::door || cat == CategoryKey::opening;
}

bool bareMark(const std::string& mark) {
  // One to four digits, or one or two capital letters, as written: 101 and B match, W1 and ABC do
  // not.
  static const Regex bare("^(\\d{1,4}|[A-Z]{1,2})$");
  return bare.test(mark);
}

// Takes severity fourth but stores it after delta, matching the Conflict aggregate's order.
Conflict conflict(std::string kind, std::string attribute, std::string subject, std::string severity,
                  std::vector<ConflictValue> values, std::string headline, std::string why, std::string delta) {
  return Conflict{std::move(kind), std::move(attribute), std::move(subject),  std::move(values), std::move(headline),
                  std::move(why),  std::move(delta),     std::move(severity), std::nullopt};
}

bool inScheduleRow(const CountingSetup& setup, int page, const TextLine& line, const UprightLine& u) {
  // Fast path: a line whose rounded centre height equals a schedule row's on this page counts,
  // whatever its x.
  if (setup.rowBands.count({page, static_cast<long long>(roundWhole(u.cy()))})) return true;
  for (const auto& r : setup.rows) {
    if (r.loc.page != page) continue;
    // Otherwise the line must lie within one text height of a row's centre and inside the row's
    // horizontal extent, give or take 2 units.
    if (std::fabs(r.uy - u.cy()) < line.size && u.x0 >= r.ux0 - 2 && u.x1 <= r.ux1 + 2) return true;
  }
  return false;
}

// The line's centre must fall inside a table's box grown by margin on every side.
bool inScheduleTable(const CountingSetup& setup, int page, const UprightLine& u, double margin) {
  for (const auto& t : setup.tables)
    if (t.page == page && u.cx() >= t.box.x0 - margin && u.cx() <= t.box.x1 + margin && u.cy() >= t.box.y0 - margin &&
        u.cy() <= t.box.y1 + margin)
      return true;
  return false;
}

Counting countItems(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets, const CountingRules& rules) {
  // Nothing on a scanned sheet is counted: what text it has is a stamp, a
  // title block or a machine reading of the image, not the drawing's own.
  std::vector<PageText> readable;
  bool scans = std::any_of(pages.begin(), pages.end(), [](const PageText& p) { return p.kind == "raster"; });
  // Pages are copied only when a scan is present; raster pages keep their place but lose their
  // lines and blocks.
  if (scans) {
    readable = pages;
    for (auto& p : readable)
      if (p.kind == "raster") p.lines.clear(), p.blocks.clear();
  }
  Counting out;
  CountingSetup setup(scans ? readable : pages, sheets, rules);
  // The three passes write into the same Counting in this order.
  countTags(setup, out);
  countSizeCallouts(setup, out);
  countCallouts(setup, out);
  return out;
}

}  // namespace engine
