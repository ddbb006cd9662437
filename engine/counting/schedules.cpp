#include "engine/counting/schedules.h"

#include <algorithm>
#include <cmath>

#include "engine/counting/rules.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// How far a schedule table reaches from its title line (points), and when it ends.
struct ScheduleReach {
  double below = 1100;     // baselines less than this below the title
  double left = 60;        // left edges after title x0 - left …
  double right = 1400;     // … and before title x0 + right
  size_t headerRows = 5;   // the header is among the first rows
  size_t headerCells = 3;  // and has at least this many cells
  double gapSizes = 6;     // a row further below the last accepted one, in text heights, ends the table
  int misses = 3;          // rows in a row without a mark end the table
  size_t titleChars = 60;  // a title line is shorter than this
};

const Regex& titlePattern() {
  static const Regex re(
      "\\b(WINDOW|DOOR|OPENING|STOREFRONT|GLAZING|GLASS|STRUCTURE|DRAINAGE|INLET|SIGN|SIGNAGE|PRODUCT APPROVAL|"
      "WINDOW AND DOOR|DOOR AND WINDOW)\\b.*\\bSCHEDULE\\b|\\bSCHEDULE OF (WINDOWS|DOORS|OPENINGS|STRUCTURES)\\b",
      true);
  return re;
}

const Regex& markHeader() {
  static const Regex re("^(MARK|TAG|NO\\.?|NUMBER|ID|SYMBOL|OPENING|WINDOW|DOOR|STR(UCTURE)?\\.?)$", true);
  return re;
}

std::string columnName(const std::string& header) {
  static const std::vector<std::pair<std::string, Regex>> columns = [] {
    std::vector<std::pair<std::string, Regex>> c;
    auto add = [&](const char* name, const char* re) { c.emplace_back(name, Regex(re, true)); };
    add("mark", "^(MARK|TAG|NO\\.?|NUMBER|ID|SYMBOL|OPENING|WINDOW|DOOR|STR(UCTURE)?\\.?)$");
    add("width", "^(WIDTH|W|WD\\.?)$");
    add("height", "^(HEIGHT|H|HT\\.?)$");
    add("size", "^(SIZE|DIMENSIONS?|ROUGH OPENING|R\\.?O\\.?|FRAME SIZE|UNIT SIZE)$");
    add("qty", "^(QTY\\.?|QUANTITY|COUNT|NO\\.? REQ\\.?|EA\\.?)$");
    add("glazing", "^(GLAZING|GLASS|GLAZ\\.?|GLASS TYPE)$");
    add("type", "^(TYPE|STYLE|OPERATION)$");
    add("material", "^(MATERIAL|FRAME|FINISH|FRAME MATERIAL)$");
    add("mfr", "^(MANUFACTURER|MFR\\.?|MFG\\.?|PRODUCT)$");
    add("remarks", "^(REMARKS|NOTES?|COMMENTS)$");
    add("description", "^(DESCRIPTION|DESC\\.?|LOCATION|ROOM)$");
    add("rim", "^(RIM|RIM ELEV\\.?|TOP|GRATE)$");
    add("invert", "^(INV\\.?|INVERT)$");
    return c;
  }();
  for (const auto& [name, re] : columns)
    if (re.test(header)) return name;
  return toLower(header);
}

struct Column {
  std::string name;
  double x = 0;  // centre of the header cell
};

}  // namespace

const std::string& ScheduleRow::cell(const std::string& name) const {
  static const std::string empty;
  auto it = cells.find(name);
  return it == cells.end() ? empty : it->second;
}

std::string ScheduleRow::size() const {
  if (!cell("size").empty()) return cell("size");
  std::string out;
  for (const char* c : {"width", "height"})
    if (!cell(c).empty()) out += (out.empty() ? "" : " x ") + cell(c);
  return out;
}

bool ScheduleRow::hasSize() const { return !cell("size").empty() || (!cell("width").empty() && !cell("height").empty()); }

std::string ScheduleRow::spec() const {
  std::string out;
  for (const char* c : {"type", "glazing", "material", "mfr"})
    if (!cell(c).empty()) out += (out.empty() ? "" : " · ") + cell(c);
  return out;
}

std::optional<double> ScheduleRow::quantity() const {
  static const Regex number("\\d[\\d,]*(?:\\.\\d+)?");
  auto m = number.exec(cell("qty"));
  if (!m) return std::nullopt;
  std::string digits;
  for (char c : m->text)
    if (c != ',') digits += c;
  return std::stod(digits);
}

std::vector<std::vector<PlacedLine>> groupRows(std::vector<PlacedLine> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const PlacedLine& a, const PlacedLine& b) { return a.u.y > b.u.y; });
  std::vector<std::vector<PlacedLine>> rows;
  for (const auto& l : lines) {
    if (!rows.empty() && std::fabs(rows.back().front().u.y - l.u.y) < 0.45 * l.line->size) {
      rows.back().push_back(l);
    } else {
      rows.push_back({l});
    }
  }
  for (auto& r : rows)
    std::stable_sort(r.begin(), r.end(), [](const PlacedLine& a, const PlacedLine& b) { return a.u.x < b.u.x; });
  return rows;
}

std::vector<ScheduleRow> readSchedules(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets) {
  static const Regex acceptedMark("^([A-Z]{0,4}-?\\d{1,4}[A-Z]?|[A-Z]{1,2})$", true);
  const ScheduleReach reach;
  std::vector<ScheduleRow> out;
  for (const auto& page : pages) {
    const Sheet* sheet = page.page < static_cast<int>(sheets.size()) ? &sheets[page.page] : nullptr;
    std::vector<PlacedLine> level;
    for (const auto& l : page.lines) {
      UprightLine u = uprightOf(page, l);
      if (u.angle >= -0.5 && u.angle < 0.5) level.push_back({&l, u});
    }
    for (const auto& title : level) {
      if (utf16Length(title.line->text) >= reach.titleChars || !titlePattern().test(title.line->text)) continue;
      std::vector<PlacedLine> region;
      for (const auto& l : level) {
        if (l.u.y < title.u.y && title.u.y - l.u.y < reach.below && l.u.x0 > title.u.x0 - reach.left &&
            l.u.x0 < title.u.x0 + reach.right)
          region.push_back(l);
      }
      auto rows = groupRows(std::move(region));
      size_t header = rows.size();
      for (size_t i = 0; i < rows.size() && header == rows.size(); ++i) {
        if (rows[i].size() < reach.headerCells) continue;
        for (const auto& l : rows[i])
          if (markHeader().test(trim(l.line->text))) header = i;
      }
      if (header >= rows.size() || header >= reach.headerRows) continue;
      std::vector<Column> columns;
      for (const auto& l : rows[header]) columns.push_back({columnName(trim(l.line->text)), l.u.cx()});

      int misses = 0;
      double last = rows[header].front().u.y;
      for (size_t r = header + 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const PlacedLine& ref = row.front();
        if (last - ref.u.y > reach.gapSizes * ref.line->size) break;
        ScheduleRow s;
        for (const auto& l : row) {
          size_t best = 0;
          for (size_t c = 1; c < columns.size(); ++c)
            if (std::fabs(columns[c].x - l.u.cx()) < std::fabs(columns[best].x - l.u.cx())) best = c;
          std::string text = trim(l.line->text);
          if (text.empty()) continue;
          std::string& cell = s.cells[columns[best].name];
          cell += (cell.empty() ? "" : " ") + text;
        }
        std::string mark = trim(s.cell("mark"));
        if (mark.empty() || !acceptedMark.test(mark)) {
          if (++misses >= reach.misses) break;
          continue;
        }
        misses = 0;
        last = ref.u.y;
        s.mark = normaliseMark(mark);
        s.schedule = trim(title.line->text);
        s.sheet = sheet ? sheet->label : "Page " + std::to_string(page.page + 1);
        Box u{row.front().u.x0, row.front().u.y0, row.back().u.x1, row.front().u.y1};
        std::string text;
        for (const auto& l : row) {
          u.y0 = std::min(u.y0, l.u.y0);
          u.y1 = std::max(u.y1, l.u.y1);
          text += (text.empty() ? "" : "  ") + l.line->text;
        }
        s.loc = makeLocation(page, sheet, pageBoxOf(page, u), text);
        s.ux0 = u.x0;
        s.ux1 = u.x1;
        s.uy = (u.y0 + u.y1) / 2;
        out.push_back(std::move(s));
      }
    }
  }
  return out;
}

}  // namespace engine
