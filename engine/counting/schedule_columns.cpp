#include "engine/counting/schedule_columns.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/counting/dimensions.h"
#include "engine/counting/rules.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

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

// A column that counts one floor's units (G.F., F.F., S.F.; 2ND FLOOR; LEVEL 1).
bool floorColumn(const std::string& name) {
  static const Regex re(
      "^([BGFST]\\.?F\\.?|(\\d+\\s?(ST|ND|RD|TH)|GROUND|FIRST|SECOND|THIRD|FOURTH|BASEMENT)\\.?\\s*(FLR\\.?|FLOOR|"
      "LEVEL)|"
      "LEVEL\\s*\\d+|L\\d{1,2})$",
      true);
  return re.test(name);
}

}  // namespace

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
        "^(QTY\\.?|QUANTITY|COUNT|EA\\.?|(QTY\\.?|QUANTITY)\\s+REQ(\\.|'D|UIRED)?|(NO\\.?|NUMBER)\\s*(REQ(\\.|'D)?|"
        "REQUIRED|OFF))$");
    add("glazing", "^(GLAZING|GLASS|GLAZ\\.?|GLASS TYPE)$");
    // FRAME TYPE: how British and South African schedules name the unit's
    // kind (TOP HUNG WINDOW, SINGLE DOOR), FRAME FINISH its finish.
    add("type", "^(TYPE|STYLE|OPERATION|FRAME TYPE)$");
    add("material", "^(MATERIAL|FRAME|FINISH|FRAME MATERIAL|FRAME FINISH)$");
    add("mfr", "^(MANUFACTURER|MFR\\.?|MFG\\.?|PRODUCT)$");
    add("remarks", "^(REMARKS|NOTES?|COMMENTS)$");
    // A Revit schedule names its product in the Family column and describes
    // its type in Type Comments.
    add("description", "^(DESCRIPTION|DESC\\.?|LOCATION|ROOM|FAMILY)$");
    add("type comments", "^TYPE COMMENTS$");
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

bool isMark(const std::string& text) {
  // A letter code with up to five digits (a Revit type mark TW21072 writes
  // its width and height); a bare number of at most four.
  static const Regex accepted("^([A-Z]{1,4}-?\\d{1,5}[A-Z]?|\\d{1,4}[A-Z]?|[A-Z]{1,2}|[A-Z]{1,2}(\\.[A-Z]{1,2})+\\.?)$",
                              true);
  return accepted.test(text);
}

std::vector<std::string> cellMarks(const std::string& text) {
  std::string t = trim(text);
  if (t.empty() || removeSpace(t) != t) return {};  // W 1 is no mark
  if (isDimensionValue(t, LengthUnits::decimal)) return {};
  std::vector<std::string> marks = marksOf(t);
  for (const auto& m : marks)
    if (m.empty() || !isMark(m)) return {};
  return marks;
}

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
    const std::string whole = stackedText(s);
    // An upper line that qualifies the lowest keeps its own name: ROUGH over
    // HEIGHT is no unit's height, FROM ROOM over NUMBER (a door's rooms) no
    // mark; a room's name or number describes where the unit goes.
    static const Regex rough("\\bROUGH\\b", true), fromRoom("\\b(FROM|TO)\\s+ROOM\\b", true);
    static const Regex room("\\bROOM\\b", true);
    std::optional<std::string> name = knownColumn(whole);
    if (!name && fromRoom.test(whole)) name = "room";
    for (size_t i = s.lines.size(); i-- > 0 && !name && !rough.test(whole);) {
      name = knownColumn(trim(s.lines[i]->line->text));
      if (name == "mark" && room.test(whole)) name.reset();
    }
    // DOOR over NO. is a plain mark column; TYPE over MARK is the type's mark.
    bool plain = plainMarkHeader().test(whole);
    for (auto* l : s.lines)
      plain = plain || (plainMarkHeader().test(trim(l->line->text)) && !startsWith(toUpper(whole), "TYPE"));
    columns.push_back({name.value_or(toLower(whole)), s.lines.size() > 1 ? (s.x0 + s.x1) / 2 : s.lines.front()->u.cx(),
                       whole, plain});
  }
  std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.x < b.x; });
  // Beside a plain mark column, a TYPE MARK or DOOR # column is another
  // column of its own: the type's mark is the type.
  bool plainMark =
      std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.plainMark && c.name == "mark"; });
  for (auto& c : columns)
    if (plainMark && c.name == "mark" && !c.plainMark)
      c.name = startsWith(toUpper(c.header), "TYPE") ? "type" : toLower(c.header);
  return columns;
}

std::pair<size_t, bool> headerRow(const std::vector<std::vector<PlacedLine>>& rows, const ScheduleRules& reach) {
  for (const Regex* re : {&markHeader(), &typeHeader()}) {
    for (size_t i = 0; i < rows.size() && i < reach.headerRows; ++i) {
      if (rows[i].size() < reach.headerCells) continue;
      for (const auto& l : rows[i])
        if (re->test(trim(l.line->text))) return {i, re == &typeHeader()};
    }
  }
  return {rows.size(), false};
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

}  // namespace engine
