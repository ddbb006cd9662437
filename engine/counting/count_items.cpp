#include "engine/counting/count_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/counting/setup.h"
#include "engine/counting/sizes.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/titleblock/title_block.h"

namespace engine {

namespace {

std::string lineKey(const TextLine& l) {
  std::string k = l.text;
  k.append(reinterpret_cast<const char*>(&l.x), sizeof l.x);
  k.append(reinterpret_cast<const char*>(&l.y), sizeof l.y);
  return k;
}

}  // namespace

CountingSetup::CountingSetup(const std::vector<PageText>& pages_, const std::vector<Sheet>& sheets_)
    : pages(pages_), sheets(sheets_), filters(pages_) {
  buildingSheets = familiesOf(sheets).count("building") > 0;
  for (const auto& s : sheets)
    if (!s.number.empty()) sheetNumbers.insert(s.number);
  Schedules schedules = readScheduleTables(pages, sheets);
  rows = std::move(schedules.rows);
  tables = std::move(schedules.tables);
  // A set that prints a window, door or opening schedule holds building work,
  // whatever its sheets are titled (a site plan beside its opening schedule).
  // Only a printed table counts, not a note that names one.
  static const Regex buildingSchedule(
      "\\b(?:WINDOW|DOOR|OPENING|STOREFRONT|GLAZING)S?\\b.*\\bSCHEDULE\\b|\\bSCHEDULE OF (?:WINDOWS|DOORS|OPENINGS)\\b", true);
  for (const auto& t : tables)
    if (buildingSchedule.test(t.title)) buildingSheets = true;
  listed = readMarkLists(pages, sheets);
  for (const auto& m : listed) listLines.insert({m.page, m.line});
  for (const auto& r : rows) rowBands.insert({r.loc.page, static_cast<long long>(roundWhole(r.uy))});
  for (const auto& page : pages) {
    if (static_cast<int>(blockOf.size()) <= page.page) {
      blockOf.resize(page.page + 1);
      upright.resize(page.page + 1);
    }
    // Blocks hold copies of the page's lines: match them by text and origin.
    std::unordered_map<std::string, int> blockByLine;
    for (size_t b = 0; b < page.blocks.size(); ++b)
      for (const auto& l : page.blocks[b].lines) blockByLine.emplace(lineKey(l), static_cast<int>(b));
    auto& of = blockOf[page.page];
    for (const auto& l : page.lines) {
      auto it = blockByLine.find(lineKey(l));
      of.push_back(it == blockByLine.end() ? -1 : it->second);
    }
    upright[page.page] = uprightLines(page);
  }
}

const Sheet* CountingSetup::sheetOf(int page) const {
  return page >= 0 && page < static_cast<int>(sheets.size()) ? &sheets[page] : nullptr;
}

std::string CountingSetup::labelOf(int page) const {
  const Sheet* s = sheetOf(page);
  return s ? s->label : "Page " + std::to_string(page + 1);
}

std::string CountingSetup::blockTextOf(int page, size_t line) const {
  int b = blockOf[page][line];
  return b < 0 ? toUpper(pages[page].lines[line].text) : toUpper(pages[page].blocks[b].text);
}

std::string sheetKind(const std::string& title) {
  std::string t = toUpper(title);
  auto any = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (t.find(w) != std::string::npos) return true;
    return false;
  };
  if (any({"SITE", "GRADING", "DRAINAGE", "PAVING", "PAVEMENT", "UTILITY", "EROSION", "SIGNING", "SIGN", "STRIP",
           "LANDSCAPE", "TREE", "CIVIL", "OVERALL"}))
    return "site";
  if (any({"ELEVATION", "SECTION", "DETAIL", "SCHEDULE", "CEILING", "ROOF", "DEMOLITION", "LIFE SAFETY", "COVER",
           "INDEX", "NOTES"}))
    return "other";
  if (any({"PLAN"})) return "floor";
  return "other";
}

bool showsPlan(const PageText& page, const Sheet* sheet) {
  static const Regex notFloor("\\b(SEE|PER|REFER|BEAM|SLAB|FRAMING|FOUNDATION|TRUSS|TRUSSES)\\b", true);
  // The label's view name, before a qualifier after a dash (PLUMBING PLAN - WASTE & VENT).
  static const Regex qualified("^(.*\\bPLAN)\\s+[-–—]\\s+[^-–—]+$", true);
  if (sheet && sheetKind(sheet->title) != "other") return true;
  for (const auto& l : page.lines) {
    if (utf16Length(l.text) > 40 || notFloor.test(l.text)) continue;
    std::string view = toUpper(l.text);
    if (auto m = qualified.exec(view)) view = m->group(1);
    if (endsWith(view, "PLAN") && sheetKind(view) == "floor") return true;
  }
  return false;
}

bool tradeSheet(const Sheet& sheet) {
  static const Regex number("^(E|M|P|FP|S)[-. ]?\\d", true);
  static const Regex title(
      "\\b(ELECTRICAL|LIGHTING|POWER|MECHANICAL|PLUMBING|HVAC|FIRE PROTECTION|STRUCTURAL|FOUNDATION|FRAMING)\\b", true);
  return sheet.number.empty() ? title.test(sheet.title) : number.test(sheet.number);
}

bool inScheduleRow(const CountingSetup& setup, int page, const TextLine& line, const UprightLine& u) {
  if (setup.rowBands.count({page, static_cast<long long>(roundWhole(u.cy()))})) return true;
  for (const auto& r : setup.rows) {
    if (r.loc.page != page) continue;
    if (std::fabs(r.uy - u.cy()) < line.size && u.x0 >= r.ux0 - 2 && u.x1 <= r.ux1 + 2) return true;
  }
  return false;
}

bool inScheduleTable(const CountingSetup& setup, int page, const UprightLine& u, double margin) {
  for (const auto& t : setup.tables)
    if (t.page == page && u.cx() >= t.box.x0 - margin && u.cx() <= t.box.x1 + margin && u.cy() >= t.box.y0 - margin &&
        u.cy() <= t.box.y1 + margin)
      return true;
  return false;
}

Counting countItems(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets) {
  // Nothing on a scanned sheet is counted: what text it has is a stamp, a
  // title block or a machine reading of the image, not the drawing's own.
  std::vector<PageText> readable;
  bool scans = std::any_of(pages.begin(), pages.end(), [](const PageText& p) { return p.kind == "raster"; });
  if (scans) {
    readable = pages;
    for (auto& p : readable)
      if (p.kind == "raster") p.lines.clear(), p.blocks.clear();
  }
  Counting out;
  CountingSetup setup(scans ? readable : pages, sheets);
  countTags(setup, out);
  countSizeCallouts(setup, out);
  countCallouts(setup, out);
  return out;
}

}  // namespace engine
