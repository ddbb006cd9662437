#include "engine/counting/schedules.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <tuple>

#include "engine/counting/dimensions.h"
#include "engine/counting/rules.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// How far a schedule table reaches from its title line (points), and when it ends.
struct ScheduleReach {
  double below = 1100;      // baselines less than this below the title
  double left = 60;         // left edges after title x0 - left - the title's width …
  double right = 1400;      // … and before title x0 + right
  size_t headerRows = 5;    // the header is among the first rows
  size_t headerCells = 3;   // and has at least this many cells
  double gapSizes = 6;      // a row further below the last accepted one, in text heights, ends the table
  int misses = 3;           // rows in a row without a mark end the table
  size_t titleChars = 60;   // a title line is shorter than this
  double stackSizes = 1.6;  // header lines this many text heights apart stack into one header
};

const Regex& titlePattern() {
  static const Regex re(
      "\\b(WINDOW|DOOR|OPENING|STOREFRONT|GLAZING|GLASS|STRUCTURE|DRAINAGE|INLET|SIGN|SIGNAGE|PRODUCT APPROVAL|"
      "WINDOW AND DOOR|DOOR AND WINDOW)\\b.*\\bSCHEDULE\\b|\\bSCHEDULE OF (WINDOWS|DOORS|OPENINGS|STRUCTURES)\\b",
      true);
  return re;
}

// The mark headers as they stand alone: MARK, NO., DOOR, STRUCTURE.
constexpr const char* kPlainMarkHeader = "^(MARK|TAG|NO\\.?|NUMBER|ID|SYMBOL|OPENING|WINDOW|DOOR|STR(UCTURE)?\\.?)$";

const Regex& plainMarkHeader() {
  static const Regex re(kPlainMarkHeader, true);
  return re;
}

// A mark column's header: a plain one, or one with a suffix or a prefix that
// says so (OPENING #, DOOR NO., MARK #, TYPE MARK, WINDOW TAG, STRUCTURE ID,
// SIGN NO.).
const Regex& markHeader() {
  static const Regex re(std::string(kPlainMarkHeader) +
                            "|^((TYPE|DOOR|WINDOW|OPENING|FRAME|STR(UCTURE)?\\.?|INLET|MANHOLE|SIGN)\\s*)?"
                            "(MARK|TAG|NO\\.?|NUMBER|ID|SYMBOL|#)(\\s*#)?$",
                        true);
  return re;
}

// A TYPE column holds the marks of a table that has no mark column (S.No.,
// Type, Dimension …): the serial numbers only count the rows.
const Regex& typeHeader() {
  static const Regex re("^TYPE$", true);
  return re;
}

// A serial-number heading that the drawing ran together with the next one
// ("S.No. Type"): two columns, split where the words split.
const Regex& serialHeader() {
  static const Regex re("^(S\\.?\\s?NO\\.?|SL\\.?\\s?NO\\.?|SR\\.?\\s?NO\\.?|S/N)\\s+(\\S.*)$", true);
  return re;
}

// The column a header text names, or nullopt when it names none of the known ones.
std::optional<std::string> knownColumn(const std::string& header) {
  static const std::vector<std::pair<std::string, Regex>> columns = [] {
    std::vector<std::pair<std::string, Regex>> c;
    auto add = [&](const char* name, const char* re) { c.emplace_back(name, Regex(re, true)); };
    add("width", "^((OVERALL|FRAME|UNIT)\\s+)?(WIDTH|W|WD\\.?)$");
    add("height", "^((OVERALL|FRAME|UNIT)\\s+)?(HEIGHT|H|HT\\.?)$");
    // A structural opening (S.O.) is how British schedules give the rough opening.
    add("size",
        "^(SIZE|DIMENSIONS?|ROUGH OPENING|R\\.?O\\.?|STRUCTURAL OPENING|S\\.O\\.|"
        "(FRAME|UNIT|OVERALL|OPENING|WINDOW|DOOR)\\s+SIZE)$");
    // NO. OFF, QUANTITY REQUIRED: how British and Commonwealth schedules head it.
    add("qty",
        "^(QTY\\.?|QUANTITY|COUNT|EA\\.?|(QTY\\.?|QUANTITY)\\s+REQ(\\.|'D|UIRED)?|(NO\\.?|NUMBER)\\s*(REQ(\\.|'D)?|REQUIRED|OFF))$");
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
  if (markHeader().test(header)) return "mark";
  // The unit after a heading (WIDTH (MM), HEIGHT (IN)) is no part of its name.
  static const Regex unit("\\s*\\((MM|CM|M|IN\\.?|INCHES|FT\\.?|FEET)\\)$", true);
  std::string name = header;
  if (auto m = unit.exec(name)) name = toUtf8(toUtf32(name).substr(0, m->index));
  for (const auto& [column, re] : columns)
    if (re.test(name)) return column;
  return std::nullopt;
}

struct Column {
  std::string name;
  double x = 0;            // centre of the header cell
  std::string header;      // the cell's whole text
  bool plainMark = false;  // a mark header without prefix or suffix (MARK, NO., DOOR) names it
};

// 101, W1, W-1A, CB-10, A, AB, and letter codes with points (M.D, S.D.).
bool isMark(const std::string& text) {
  static const Regex accepted("^([A-Z]{0,4}-?\\d{1,4}[A-Z]?|[A-Z]{1,2}|[A-Z]{1,2}(\\.[A-Z]{1,2})+\\.?)$", true);
  return accepted.test(text);
}

// The marks a mark cell writes (W1, or AG03/04 for AG03 and AG04), or none
// when any of them is no mark.
std::vector<std::string> cellMarks(const std::string& text) {
  std::string t = trim(text);
  if (t.empty() || removeSpace(t) != t) return {};  // W 1 is no mark
  if (isDimensionValue(t, LengthUnits::decimal)) return {};
  std::vector<std::string> marks = marksOf(t);
  for (const auto& m : marks)
    if (m.empty() || !isMark(m)) return {};
  return marks;
}

// The header band: the header row and the rows stacked right above and below
// it that hold no mark (a header two or more lines tall: DOOR over NO., DOOR
// over TYPE). Answers the first and last row of the band.
std::pair<size_t, size_t> headerBand(const std::vector<std::vector<PlacedLine>>& rows, size_t header,
                                     double stackSizes) {
  auto stacked = [&](size_t a, size_t b) {  // row b lies right above or below row a
    const PlacedLine& x = rows[a].front();
    if (std::fabs(x.u.y - rows[b].front().u.y) > stackSizes * x.line->size) return false;
    for (const auto& l : rows[b])
      if (isMark(trim(l.line->text))) return false;
    return true;
  };
  size_t first = header, last = header;
  while (first > 0 && stacked(first, first - 1)) --first;
  while (last + 1 < rows.size() && stacked(last, last + 1)) ++last;
  return {first, last};
}

// The columns of a header band, left to right. The header row's cells start
// the columns; a line of another band row joins the one column it overlaps,
// starts a column where it overlaps none, and is left out where it spans
// several (a group heading). A column of several lines reads them top down
// and is named by the whole text, else by its lowest line that names a
// column (DOOR over TYPE is a type, DOOR over NO. a mark, WIDTH over (IN) a
// width), else by the whole text.
std::vector<Column> bandColumns(const std::vector<std::vector<PlacedLine>>& rows, size_t header, size_t first,
                                size_t last) {
  std::vector<HeaderStack> stacks;
  for (const auto& l : rows[header]) stacks.push_back({l.u.x0, l.u.x1, {&l}});
  std::vector<size_t> order;
  for (size_t d = 1; d <= last - first; ++d) {
    if (header >= first + d) order.push_back(header - d);
    if (header + d <= last) order.push_back(header + d);
  }
  for (size_t r : order)
    for (const auto& l : rows[r]) stackHeaderLine(stacks, l);
  std::vector<Column> columns;
  for (auto& s : stacks) {
    std::stable_sort(s.lines.begin(), s.lines.end(), [](auto* a, auto* b) { return a->u.y > b->u.y; });
    std::string whole;
    for (auto* l : s.lines) {
      if (!whole.empty()) whole += ' ';
      whole += trim(l->line->text);
    }
    std::optional<std::string> name = knownColumn(whole);
    for (size_t i = s.lines.size(); i-- > 0 && !name;) name = knownColumn(trim(s.lines[i]->line->text));
    bool plain = plainMarkHeader().test(whole);
    for (auto* l : s.lines) plain = plain || plainMarkHeader().test(trim(l->line->text));
    columns.push_back({name.value_or(toLower(whole)), s.lines.size() > 1 ? (s.x0 + s.x1) / 2 : s.lines.front()->u.cx(),
                       whole, plain});
  }
  std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.x < b.x; });
  // Beside a plain mark column, a TYPE MARK or DOOR # column is another
  // column of its own: the type's mark is the type.
  bool plainMark = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.plainMark; });
  for (auto& c : columns)
    if (plainMark && c.name == "mark" && !c.plainMark)
      c.name = startsWith(toUpper(c.header), "TYPE") ? "type" : toLower(c.header);
  return columns;
}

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

bool ScheduleRow::hasSize() const {
  return !cell("size").empty() || (!cell("width").empty() && !cell("height").empty());
}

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
  return groupedNumber(m->text);
}

std::string scheduledCategory(const ScheduleRow& row) {
  if (const TagRule* rule = tagRuleOf(row.mark)) return rule->cat;
  static const Regex door("\\bDOORS?\\b", true), window("\\bWINDOWS?\\b", true);
  static const Regex glazing("\\b(STOREFRONT|GLAZING|GLASS)\\b", true);
  static const Regex structure("\\b(STRUCTURES?|DRAINAGE|INLET)\\b", true), sign("\\bSIGN(S|AGE)?\\b", true);
  const std::string& t = row.schedule;
  bool doors = door.test(t), windows = window.test(t);
  if (doors != windows) return doors ? "door" : "window";
  if (!doors && glazing.test(t)) return "opening";
  if (structure.test(t)) return "drainage";
  if (sign.test(t)) return "signs";
  // Mixed openings: what the mark's own cells name (TIMBER DOOR, CASEMENT
  // WINDOW), else the last letter of its letter code (SD, M.D, FW, V).
  std::string own;
  for (const auto& [name, text] : row.cells)
    if (name != "mark") own += " " + text;
  bool ownDoor = door.test(own), ownWindow = window.test(own);
  if (ownDoor != ownWindow) return ownDoor ? "door" : "window";
  char code = 0;
  for (char c : row.mark) {
    if (c >= '0' && c <= '9') break;
    if (c >= 'A' && c <= 'Z') code = c;
  }
  if (code == 'D') return "door";
  if (code == 'W' || code == 'V') return "window";
  return "opening";
}

void stackHeaderLine(std::vector<HeaderStack>& stacks, const PlacedLine& l) {
  std::vector<size_t> over;
  for (size_t c = 0; c < stacks.size(); ++c)
    if (std::max(stacks[c].x0, l.u.x0) < std::min(stacks[c].x1, l.u.x1)) over.push_back(c);
  if (over.size() > 1) return;
  if (over.empty()) {
    stacks.push_back({l.u.x0, l.u.x1, {&l}});
    return;
  }
  HeaderStack& s = stacks[over[0]];
  s.x0 = std::min(s.x0, l.u.x0);
  s.x1 = std::max(s.x1, l.u.x1);
  s.lines.push_back(&l);
}

void widen(Box& b, const UprightLine& u) {
  b.x0 = std::min(b.x0, u.x0), b.y0 = std::min(b.y0, u.y0);
  b.x1 = std::max(b.x1, u.x1), b.y1 = std::max(b.y1, u.y1);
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

namespace {

// The page's level lines as the sheet is displayed, with a serial heading run
// together with the next heading split in two where its words split (each
// piece placed along the line in proportion to its characters). `pieces`
// keeps the split lines alive.
std::vector<PlacedLine> levelLines(const PageText& page, std::deque<TextLine>& pieces) {
  std::vector<PlacedLine> level;
  for (const auto& l : page.lines) {
    UprightLine u = uprightOf(page, l);
    if (u.angle < -0.5 || u.angle >= 0.5) continue;
    auto m = serialHeader().exec(l.text);
    if (!m) {
      level.push_back({&l, u});
      continue;
    }
    double chars = static_cast<double>(utf16Length(l.text));
    double split = static_cast<double>(utf16Length(m->group(1)));
    double at = u.x0 + (u.x1 - u.x0) * split / chars;
    double next = u.x0 + (u.x1 - u.x0) * (chars - static_cast<double>(utf16Length(m->group(2)))) / chars;
    for (auto [text, x0, x1] : {std::tuple{m->group(1), u.x0, at}, std::tuple{m->group(2), next, u.x1}}) {
      TextLine piece = l;
      piece.text = text;
      pieces.push_back(piece);
      UprightLine pu = u;
      pu.x = pu.x0 = x0;
      pu.x1 = x1;
      level.push_back({&pieces.back(), pu});
    }
  }
  return level;
}

// The header row among the first rows below a title: the first with enough
// cells of which one names the mark column, else (a table whose marks stand
// in its TYPE column) the first with a TYPE cell. Answers rows.size() when
// there is none, and whether the TYPE column holds the marks.
std::pair<size_t, bool> headerRow(const std::vector<std::vector<PlacedLine>>& rows, const ScheduleReach& reach) {
  for (const Regex* re : {&markHeader(), &typeHeader()}) {
    for (size_t i = 0; i < rows.size() && i < reach.headerRows; ++i) {
      if (rows[i].size() < reach.headerCells) continue;
      for (const auto& l : rows[i])
        if (re->test(trim(l.line->text))) return {i, re == &typeHeader()};
    }
  }
  return {rows.size(), false};
}

// A column that counts one floor's units (G.F., F.F., S.F.; 2ND FLOOR;
// LEVEL 1). A table with two or more of them and no quantity column gives
// each row the sum of its floors as its quantity.
bool floorColumn(const std::string& name) {
  static const Regex re(
      "^([BGFST]\\.?F\\.?|(\\d+\\s?(ST|ND|RD|TH)|GROUND|FIRST|SECOND|THIRD|FOURTH|BASEMENT)\\.?\\s*(FLR\\.?|FLOOR|"
      "LEVEL)|"
      "LEVEL\\s*\\d+|L\\d{1,2})$",
      true);
  return re.test(name);
}

std::optional<std::string> floorTotal(const ScheduleRow& row, const std::vector<Column>& columns) {
  static const Regex whole("^\\d{1,4}$");
  std::vector<std::string> floors;
  for (const auto& c : columns) {
    if (c.name == "qty") return std::nullopt;
    if (floorColumn(c.name) && std::find(floors.begin(), floors.end(), c.name) == floors.end())
      floors.push_back(c.name);
  }
  if (floors.size() < 2) return std::nullopt;
  long total = 0;
  bool any = false;
  for (const auto& f : floors) {
    const std::string& v = row.cell(f);
    if (v.empty()) continue;
    if (!whole.test(v)) return std::nullopt;
    total += std::stol(v);
    any = true;
  }
  if (!any) return std::nullopt;
  return std::to_string(total);
}


// A schedule drawn on its side, as many window and door schedules are: the
// marks head the columns (AG01 AG02 AF01, under a label such as WINDOW REF.
// or none), each column often shows an elevation drawing of its type, and
// the attributes run down the side below (TYPE, WIDTH, HEIGHT, QUANTITY
// REQUIRED …), each row's label left of the marks and its values under them.
struct SideLayout {
  size_t minMarks = 2;           // marks in the header row
  size_t minKnownRows = 2;       // attribute rows below it that name known columns
  double columnSlack = 0.5;      // a value lies within this part of the column spacing of its mark
};

// The label of a row of marks: WINDOW REF., DOOR TYPE, MARK, TYPE.
bool sideLabel(const std::string& text) {
  static const Regex re(
      "^((WINDOW|DOOR|OPENING|UNIT|FRAME)\\s+)?(MARK|TAG|NO\\.?|NUMBER|ID|REF\\.?|REFERENCE|TYPE)(\\s*(#|NO\\.?))?$", true);
  return re.test(text);
}

struct SideColumn {
  std::vector<std::string> marks;
  std::string header;  // the mark cell's text
  UprightLine at;      // the mark cell
  std::map<std::string, std::string> cells;
};

// The columns of a row of marks (an optional label first), or none.
std::vector<SideColumn> sideHeader(const std::vector<PlacedLine>& row, const SideLayout& k) {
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
  if (columns.size() < k.minMarks) return {};
  return columns;
}

// Reads the attribute rows below the header row `header` into the columns;
// answers the index of the last row read and how many rows named a known
// column. Rows before the first attribute row (the elevations) are passed
// over; after it, a row without a label whose values stand under the marks
// continues the row above, and the table ends as a schedule's rows do.
std::pair<size_t, size_t> readSideRows(const std::vector<std::vector<PlacedLine>>& rows, size_t header,
                                       std::vector<SideColumn>& columns, std::vector<std::string>& names,
                                       const ScheduleReach& reach, const SideLayout& k) {
  double spacing = 1e9;
  for (size_t c = 1; c < columns.size(); ++c) spacing = std::min(spacing, columns[c].at.cx() - columns[c - 1].at.cx());
  const double slack = k.columnSlack * spacing;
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
    bool labelled = lead.u.x1 < columns.front().at.cx() - slack;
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

// Reads the title's table when it is drawn on its side; false when it is not
// (no row of marks with known attribute rows beneath it).
bool readSideways(const PageText& page, const Sheet* sheet, const std::string& title, const UprightLine& titleAt,
                  const std::vector<std::vector<PlacedLine>>& rows, const ScheduleReach& reach, Schedules& out) {
  const SideLayout k;
  ScheduleTable table{title, page.page, {titleAt.x0, titleAt.y0, titleAt.x1, titleAt.y1}};
  bool read = false;
  // A wide schedule goes on in a second band of marks below the first.
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<SideColumn> columns = sideHeader(rows[r], k);
    if (columns.empty()) continue;
    std::vector<std::string> names;  // attributes in the order they read
    auto [last, known] = readSideRows(rows, r, columns, names, reach, k);
    if (known < k.minKnownRows) continue;
    read = true;
    for (size_t i = r; i <= last; ++i)
      for (const auto& l : rows[i]) widen(table.box, l.u);
    for (const auto& c : columns) {
      ScheduleRow s;
      s.cells = c.cells;
      s.schedule = title;
      s.sheet = sheet ? sheet->label : "Page " + std::to_string(page.page + 1);
      std::string text = trim(c.header);
      s.cells["mark"] = text;
      for (const auto& n : names)
        if (auto v = c.cells.find(n); v != c.cells.end()) text += "  " + v->second;
      Box u{c.at.x0, c.at.y0, c.at.x1, c.at.y1};
      s.loc = makeLocation(page, sheet, pageBoxOf(page, u), text);
      s.ux0 = u.x0;
      s.ux1 = u.x1;
      s.uy = (u.y0 + u.y1) / 2;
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

}  // namespace

std::vector<ScheduleRow> readSchedules(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets) {
  return readScheduleTables(pages, sheets).rows;
}

Schedules pageScheduleTables(const PageText& page, const Sheet* sheet) {
  const ScheduleReach reach;
  Schedules out;
  std::deque<TextLine> pieces;
  std::vector<PlacedLine> level = levelLines(page, pieces);
  for (const auto& title : level) {
    if (utf16Length(title.line->text) >= reach.titleChars || !titlePattern().test(title.line->text)) continue;
    // A title often stands centred over its table: the table may begin
    // left of it by up to the title's own width.
    double titleWidth = title.u.x1 - title.u.x0;
    std::vector<PlacedLine> region;
    for (const auto& l : level) {
      if (l.u.y < title.u.y && title.u.y - l.u.y < reach.below && l.u.x0 > title.u.x0 - reach.left - titleWidth &&
          l.u.x0 < title.u.x0 + reach.right)
        region.push_back(l);
    }
    auto rows = groupRows(std::move(region));
    if (readSideways(page, sheet, trim(title.line->text), title.u, rows, reach, out)) continue;
    auto [header, marksInType] = headerRow(rows, reach);
    if (header >= rows.size()) continue;
    auto [bandFirst, bandLast] = headerBand(rows, header, reach.stackSizes);
    std::vector<Column> columns = bandColumns(rows, header, bandFirst, bandLast);
    if (marksInType) {
      for (auto& c : columns)
        if (c.name == "type") {
          c.name = "mark";
          break;
        }
    }
    ScheduleTable table{trim(title.line->text), page.page, {title.u.x0, title.u.y0, title.u.x1, title.u.y1}};
    for (size_t r = bandFirst; r <= bandLast; ++r)
      for (const auto& l : rows[r]) widen(table.box, l.u);

    int misses = 0;
    double last = rows[bandLast].front().u.y;
    for (size_t r = bandLast + 1; r < rows.size(); ++r) {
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
      std::vector<std::string> marks = cellMarks(s.cell("mark"));
      if (marks.empty()) {
        if (++misses >= reach.misses) break;
        continue;
      }
      misses = 0;
      last = ref.u.y;
      if (auto total = floorTotal(s, columns)) s.cells["qty"] = *total;
      s.schedule = table.title;
      s.sheet = sheet ? sheet->label : "Page " + std::to_string(page.page + 1);
      Box u{row.front().u.x0, row.front().u.y0, row.back().u.x1, row.front().u.y1};
      std::string text;
      for (const auto& l : row) {
        widen(u, l.u);
        widen(table.box, l.u);
        text += (text.empty() ? "" : "  ") + l.line->text;
      }
      s.loc = makeLocation(page, sheet, pageBoxOf(page, u), text);
      s.ux0 = u.x0;
      s.ux1 = u.x1;
      s.uy = (u.y0 + u.y1) / 2;
      for (const auto& m : marks) {
        s.mark = m;
        out.rows.push_back(s);
      }
    }
    out.tables.push_back(std::move(table));
  }
  return out;
}

Schedules readScheduleTables(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets) {
  Schedules out;
  for (const auto& page : pages) {
    const Sheet* sheet = page.page < static_cast<int>(sheets.size()) ? &sheets[page.page] : nullptr;
    Schedules one = pageScheduleTables(page, sheet);
    for (auto& r : one.rows) out.rows.push_back(std::move(r));
    for (auto& t : one.tables) out.tables.push_back(std::move(t));
  }
  return out;
}

}  // namespace engine
