#include "engine/counting/schedules_sideways.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/counting/schedule_columns.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// The label of a row of marks: WINDOW REF., DOOR TYPE, MARK, TYPE.
bool sideLabel(const std::string& text) {
  static const Regex re(
      "^((WINDOW|DOOR|OPENING|UNIT|FRAME)\\s+)?(MARK|TAG|NO\\.?|NUMBER|ID|REF\\.?|REFERENCE|TYPE)(\\s*(#|NO\\.?))?$",
      true);
  return re.test(text);
}

struct SideColumn {
  std::vector<std::string> marks;
  std::string header;  // the mark cell's text
  UprightLine at;      // the mark cell
  std::map<std::string, std::string> cells;
};

// The columns of a row of marks (an optional label first), or none.
std::vector<SideColumn> sideHeader(const std::vector<PlacedLine>& row, const ScheduleRules& k) {
  static const Regex letterAndDigit("^(?=.*[A-Z])(?=.*\\d)", true);
  size_t first = cellMarks(row.front().line->text).empty() ? 1 : 0;
  bool labelled = first == 1 && sideLabel(trim(row.front().line->text));
  if (first == 1 && !labelled) return {};
  std::vector<SideColumn> columns;
  for (size_t i = first; i < row.size(); ++i) {
    std::vector<std::string> marks = cellMarks(row[i].line->text);
    if (marks.empty()) return {};
    for (const auto& m : marks)
      if (!labelled && !letterAndDigit.test(m)) return {};
    columns.push_back({marks, row[i].line->text, row[i].u, {}});
  }
  // Under a label that names the row of marks, one mark is a table too.
  if (columns.size() < (labelled ? 1 : k.sideMarks)) return {};
  return columns;
}

// Reads the attribute rows below the header row `header` into the columns;
// answers the index of the last row read and how many rows named a known
// column. Rows before the first attribute row (the elevations) are passed
// over; after it, a row without a label whose values stand under the marks
// continues the row above, and the table ends as a schedule's rows do.
std::pair<size_t, size_t> readSideRows(const std::vector<std::vector<PlacedLine>>& rows, size_t header,
                                       std::vector<SideColumn>& columns, std::vector<std::string>& names,
                                       const ScheduleRules& reach) {
  const ScheduleRules& k = reach;
  double spacing = 1e9;
  for (size_t c = 1; c < columns.size(); ++c) spacing = std::min(spacing, columns[c].at.cx() - columns[c - 1].at.cx());
  const double slack = k.sideColumnSlack * spacing;
  auto columnOf = [&](const UprightLine& u) -> std::optional<size_t> {
    size_t best = 0;
    for (size_t c = 1; c < columns.size(); ++c)
      if (std::fabs(columns[c].at.cx() - u.cx()) < std::fabs(columns[best].at.cx() - u.cx())) best = c;
    if (std::fabs(columns[best].at.cx() - u.cx()) > slack) return std::nullopt;
    return best;
  };
  std::optional<std::string> lastName;
  std::optional<std::pair<std::string, double>> pending;  // a label alone on its line, and its baseline
  size_t known = 0, lastRow = header;
  int misses = 0;
  double lastY = 0;
  for (size_t r = header + 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const PlacedLine& lead = row.front();
    if (lastName && lastY - lead.u.y > reach.gapSizes * lead.line->size) break;
    if (!sideHeader(row, k).empty()) break;  // the marks of the next band
    // A label stands left of the first mark (a value under the first mark
    // may start left of it, but runs on past it).
    bool labelled = lead.u.x1 < columns.front().at.x0;
    std::string label = trim(lead.line->text);
    std::vector<std::pair<size_t, std::string>> values;
    bool aligned = true;
    for (size_t i = labelled ? 1 : 0; i < row.size(); ++i) {
      auto c = columnOf(row[i].u);
      if (c) values.push_back({*c, trim(row[i].line->text)});
      aligned = aligned && c;
    }
    // A label of two lines (QUANTITY over REQUIRED) whose values stand on
    // either line or between them.
    auto near = [&] { return pending && pending->second - lead.u.y <= reach.stackSizes * lead.line->size; };
    const bool labelText = labelled && label.find_first_of("0123456789") == std::string::npos;
    if (labelText && values.empty()) {
      pending = {near() ? pending->first + " " + label : label, lead.u.y};
      continue;
    }
    auto named = [&](const std::string& text) {
      std::optional<std::string> n = knownColumn(text);
      if (n == "mark") return std::optional<std::string>();
      if (n) ++known;
      return n ? n : std::optional<std::string>(toLower(text));
    };
    std::optional<std::string> name;
    if (labelText && !values.empty()) {
      name = near() && knownColumn(pending->first + " " + label) ? named(pending->first + " " + label) : named(label);
    } else if (!labelled && aligned && !values.empty()) {
      if (near()) name = named(pending->first);
      else if (lastName) name = lastName;  // the row above goes on
    }
    pending.reset();
    if (!name) {
      if (lastName && ++misses >= reach.misses) break;
      continue;
    }
    misses = 0;
    if (std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(*name);
    for (const auto& [c, v] : values) {
      std::string& cell = columns[c].cells[*name];
      cell += (cell.empty() ? "" : " ") + v;
    }
    lastName = name;
    lastY = lead.u.y;
    lastRow = r;
  }
  return {lastRow, known};
}

}  // namespace

// The width an elevation drawn in a mark's column gives: the largest level
// figure (a length in millimetres or feet and inches) among the lines of the
// rows `from` to `to` under the column. "" when there is none.
std::string drawnWidth(const std::vector<std::vector<PlacedLine>>& rows, size_t from, size_t to, const SideColumn& c,
                       double slack) {
  static const Regex millimetres("^\\d{3,5}$"), feetInches("^\\d{1,2}'\\s*-?\\s*\\d{1,2}\"$");
  double most = 0;
  std::string width;
  for (size_t r = from; r < to && r < rows.size(); ++r)
    for (const auto& l : rows[r]) {
      const std::string text = trim(l.line->text);
      if (std::fabs(l.u.cx() - c.at.cx()) > slack) continue;
      double v = 0;
      if (millimetres.test(text)) {
        v = std::stod(text);
      } else if (feetInches.test(text)) {
        v = 304.8 * std::stod(text.substr(0, text.find('\'')));
      } else {
        continue;
      }
      if (v > most) most = v, width = text;
    }
  return width;
}

bool readSideways(const PageText& page, const Sheet* sheet, const std::string& title, const UprightLine& titleAt,
                  const std::vector<std::vector<PlacedLine>>& rows, const ScheduleRules& reach, Schedules& out) {
  const ScheduleRules& k = reach;
  ScheduleTable table{title, page.page, {titleAt.x0, titleAt.y0, titleAt.x1, titleAt.y1}};
  bool read = false;
  // A wide schedule goes on in a second band of marks below the first.
  size_t bandStart = 0;  // the first row after the band above
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<SideColumn> columns = sideHeader(rows[r], k);
    if (columns.empty()) continue;
    std::vector<std::string> names;  // attributes in the order they read
    auto [last, known] = readSideRows(rows, r, columns, names, reach);
    if (known < k.sideKnownRows) continue;
    read = true;
    // Where no row gives a size, each type's elevation drawn in its column
    // (above the marks, or between them and the first attribute row) gives
    // its width.
    double spacing = 1e9;
    for (size_t c = 1; c < columns.size(); ++c)
      spacing = std::min(spacing, columns[c].at.cx() - columns[c - 1].at.cx());
    const double slack = k.sideColumnSlack * (columns.size() > 1 ? spacing : 1e9);
    for (auto& c : columns) {
      if (!c.cells["size"].empty() || !c.cells["width"].empty()) continue;
      std::string w = drawnWidth(rows, bandStart, r, c, slack);
      if (w.empty()) w = drawnWidth(rows, r + 1, last, c, slack);
      if (!w.empty()) c.cells["size"] = w + " wide";
    }
    for (auto& c : columns)
      for (auto it = c.cells.begin(); it != c.cells.end();) it = it->second.empty() ? c.cells.erase(it) : std::next(it);
    bandStart = last + 1;
    for (size_t i = r; i <= last; ++i)
      for (const auto& l : rows[i]) widen(table.box, l.u);
    for (const auto& c : columns) {
      ScheduleRow s;
      s.cells = c.cells;
      s.schedule = title;
      std::string text = trim(c.header);
      s.cells["mark"] = text;
      for (const auto& n : names)
        if (auto v = c.cells.find(n); v != c.cells.end()) text += "  " + v->second;
      Box u{c.at.x0, c.at.y0, c.at.x1, c.at.y1};
      s.place(page, sheet, u, std::move(text));
      for (const auto& m : c.marks) {
        s.mark = m;
        out.rows.push_back(s);
      }
    }
    r = last;
  }
  if (read) out.tables.push_back(std::move(table));
  return read;
}

}  // namespace engine
