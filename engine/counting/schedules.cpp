#include "engine/counting/schedules.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "engine/counting/rules.h"
#include "engine/counting/schedule_columns.h"
#include "engine/counting/schedules_sideways.h"
#include "engine/sheet/location.h"
#include "engine/sheet/ruled_lines.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// A schedule's title, tested on the upper-cased line: WINDOW SCHEDULE, DOOR
// AND WINDOW SCHEDULE, ALUMINIUM SCHEDULE, SCHEDULE OF DOORS, a title that
// names the openings alone (EXTERIOR DOORS, WINDOWS), and the same in the
// languages sets are drawn in (FENSTERLISTE, TABLEAU DES PORTES, CUADRO DE
// CARPINTERÍA, ABACO DEI SERRAMENTI, KOZIJNSTAAT, ВЕДОМОСТЬ ПРОЕМОВ …).
const Regex& titlePattern() {
  static const Regex re(
      "\\b(WINDOW|DOOR|OPENING|STOREFRONT|GLAZING|GLASS|STRUCTURE|DRAINAGE|INLET|SIGN|SIGNAGE|PRODUCT APPROVAL|"
      "ALUMINIUM|ALUMINUM|JOINERY|FENESTRATION|SKYLIGHT|WINDOW AND DOOR|DOOR AND WINDOW)\\b.*\\bSCHEDULE\\b|"
      "\\bSCHEDULE OF (WINDOWS|DOORS|OPENINGS|STRUCTURES)\\b|^(EXTERIOR |INTERIOR |EXTERNAL |INTERNAL "
      ")?(DOORS|WINDOWS)$|"
      "\\b(FENSTER|TÜR|TÜREN)LISTE\\b|\\b(TABLEAU|NOMENCLATURE|LISTE) DES (PORTES|FENÊTRES|MENUISERIES)\\b|"
      "\\b(CUADRO|PLANILLA) DE (PUERTAS|VENTANAS|CARPINTERÍAS?|ABERTURAS)\\b|"
      "\\bABACO (DEI |DELLE |DEGLI )?(SERRAMENTI|INFISSI|PORTE|FINESTRE)\\b|\\b(KOZIJN|DEUR)STAAT\\b|"
      "\\bQUADRO DE (ESQUADRIAS|PORTAS|JANELAS)\\b|ВЕДОМОСТЬ (ЗАПОЛНЕНИЯ )?(\\S+ )?ПРО[ЕЁ]МОВ|"
      "ЗАПОЛНЕНИЯ (\\S+ )?ПРО[ЕЁ]МОВ|ΠΙΝΑΚΑΣ ΚΟΥΦΩΜΑΤΩΝ");
  return re;
}

// A serial-number heading that the drawing ran together with the next one
// ("S.No. Type"): two columns, split where the words split.
const Regex& serialHeader() {
  static const Regex re("^(S\\.?\\s?NO\\.?|SL\\.?\\s?NO\\.?|SR\\.?\\s?NO\\.?|S/N)\\s+(\\S.*)$", true);
  return re;
}

}  // namespace

void ScheduleRow::place(const PageText& page, const Sheet* on, const Box& u, std::string text) {
  sheet = sheetLabel(on, page.page);
  loc = makeLocation(page, on, pageBoxOf(page, u), std::move(text));
  ux0 = u.x0;
  ux1 = u.x1;
  uy = (u.y0 + u.y1) / 2;
}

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

std::string ScheduleRow::description() const {
  for (const char* c : {"description", "type comments"})
    if (!cell(c).empty()) return cell(c);
  return cell("type");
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

CategoryKey scheduledCategory(const ScheduleRow& row) {
  static const Regex door("\\bDOORS?\\b", true), window("\\bWINDOWS?\\b", true);
  static const Regex front("\\b(STOREFRONT|SHOPFRONT)S?\\b", true);
  static const Regex glazing("\\b(STOREFRONT|GLAZING|GLASS)\\b", true);
  static const Regex structure("\\b(STRUCTURES?|DRAINAGE|INLET)\\b", true), sign("\\bSIGN(S|AGE)?\\b", true);
  // What the row's own words say it is (a SINGLE DOOR, a Casement window, a
  // shopfront of windows and a door), in a schedule of doors and windows.
  std::string own;
  for (const char* c : {"description", "type", "type comments", "mfr"}) own += " " + row.cell(c);
  const std::string& t = row.schedule;
  bool doors = door.test(t), windows = window.test(t), openings = doors || windows || glazing.test(t);
  if (openings) {
    bool ownDoor = door.test(own), ownWindow = window.test(own);
    if (front.test(own) || (ownDoor && ownWindow)) return CategoryKey::opening;
    if (ownDoor != ownWindow) return ownDoor ? CategoryKey::door : CategoryKey::window;
  }
  if (doors != windows) return doors ? CategoryKey::door : CategoryKey::window;
  if (const TagRule* rule = tagRuleOf(row.mark)) return rule->cat;
  if (!doors && glazing.test(t)) return CategoryKey::opening;
  if (structure.test(t)) return CategoryKey::drainage;
  if (sign.test(t)) return CategoryKey::signs;
  // Mixed openings: what the mark's other cells name, else the last letter
  // of its letter code (SD, M.D, FW, V).
  std::string cells;
  for (const auto& [name, text] : row.cells)
    if (name != "mark") cells += " " + text;
  bool cellDoor = door.test(cells), cellWindow = window.test(cells);
  if (cellDoor != cellWindow) return cellDoor ? CategoryKey::door : CategoryKey::window;
  char code = 0;
  for (char c : row.mark) {
    if (c >= '0' && c <= '9') break;
    if (c >= 'A' && c <= 'Z') code = c;
  }
  if (code == 'D') return CategoryKey::door;
  if (code == 'W' || code == 'V') return CategoryKey::window;
  return CategoryKey::opening;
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

std::string stackedText(HeaderStack& s) {
  std::stable_sort(s.lines.begin(), s.lines.end(), [](auto* a, auto* b) { return a->u.y > b->u.y; });
  std::string whole;
  for (auto* l : s.lines) {
    if (!whole.empty()) whole += ' ';
    whole += trim(l->line->text);
  }
  return whole;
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

}  // namespace

std::vector<ScheduleRow> readSchedules(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                       const ScheduleRules& rules) {
  return readScheduleTables(pages, sheets, rules).rows;
}

namespace {

// The frame of a title's table: the ruled cell the title stands in, when it
// is a title's cell (at most frameCellSizes of the title's text heights tall
// and at least as wide as the title). The title of a framed table is as
// wide as its table, centred over it (as Revit and most CAD schedules draw
// it), so the frame says which lines are the table's where two tables stand
// side by side on the same baselines.
std::optional<Box> titleFrame(const RuledLines& ruled, const PlacedLine& title, const ScheduleRules& r) {
  auto cell = cellAround(ruled, title.u.cx(), title.u.cy());
  if (!cell) return std::nullopt;
  if (cell->y1 - cell->y0 > r.frameCellSizes * title.line->size) return std::nullopt;
  if (cell->x1 - cell->x0 < title.u.x1 - title.u.x0) return std::nullopt;
  return cell;
}

// The levels of the rules that part a framed table's rows: level lines that
// run along most of the frame.
std::vector<double> rowRules(const RuledLines& ruled, const Box& frame, const ScheduleRules& r) {
  std::vector<double> out;
  const double width = frame.x1 - frame.x0;
  for (const auto& l : ruled.across) {
    double along = std::min(l.to, frame.x1) - std::max(l.from, frame.x0);
    if (l.at < frame.y0 && along >= r.rowRuleShare * width) out.push_back(l.at);
  }
  return out;
}

// Whether a rule runs between two rows of lines (a above b).
bool ruledBetween(const std::vector<double>& rules, const std::vector<PlacedLine>& a,
                  const std::vector<PlacedLine>& b) {
  double bottom = a.front().u.y0, top = b.front().u.y1;
  for (const auto& l : a) bottom = std::min(bottom, l.u.y0);
  for (const auto& l : b) top = std::max(top, l.u.y1);
  for (double at : rules)
    if (at <= bottom + 1 && at >= top - 1) return true;
  return false;
}

// The column of a line: the one whose header centre is nearest the line's,
// among those in the ruled cell the line stands in where rules part the
// columns at its height (a short name set left in a wide column stands
// nearer the next column's centre than its own).
size_t columnOf(const std::vector<Column>& columns, const PlacedLine& l, const RuledLines& ruled,
                const std::optional<Box>& frame) {
  double left = -1e18, right = 1e18;
  if (frame) {
    for (const auto& d : ruled.down) {
      if (d.at < frame->x0 - 2 || d.at > frame->x1 + 2 || d.from > l.u.cy() || d.to < l.u.cy()) continue;
      if (d.at <= l.u.x0 + 1) left = std::max(left, d.at);
      if (d.at >= l.u.x1 - 1) right = std::min(right, d.at);
    }
  }
  auto nearest = [&](bool within) {
    std::optional<size_t> best;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (within && (columns[c].x < left || columns[c].x > right)) continue;
      if (!best || std::fabs(columns[c].x - l.u.cx()) < std::fabs(columns[*best].x - l.u.cx())) best = c;
    }
    return best;
  };
  if (auto c = nearest(true)) return *c;
  return *nearest(false);
}

// A cell's text grows by a line: words with a space, but a mark that its
// cell wrapped (TW207 over 2) is one word.
void appendCell(std::string& cell, const std::string& text, bool mark) {
  if (cell.empty()) {
    cell = text;
    return;
  }
  bool wrappedMark = mark && removeSpace(cell) == cell && removeSpace(text) == text;
  cell += (wrappedMark ? "" : " ") + text;
}

// A table of one row per unit (a Type Mark repeating, no quantity column):
// one row per mark, its quantity the number of its rows. A column that
// repeats the mark in most rows (a designation written beside it) and reads
// another mark in a row leaves that mark on the row (`alsoWritten`).
std::vector<ScheduleRow> unitsByMark(std::vector<ScheduleRow> rows, const std::vector<Column>& columns) {
  for (const auto& c : columns)
    if (c.name == "qty") return rows;
  std::map<std::string, size_t> counts;
  for (const auto& r : rows) ++counts[markKey(r.mark)];
  bool repeats = false;
  for (const auto& [mark, n] : counts) repeats = repeats || n > 1;
  if (!repeats) return rows;
  // Columns that echo the mark: the same text as the mark in most rows.
  std::vector<std::string> echoes;
  for (const auto& c : columns) {
    if (c.name == "mark" || std::find(echoes.begin(), echoes.end(), c.name) != echoes.end()) continue;
    size_t same = 0;
    for (const auto& r : rows) same += markKey(r.cell(c.name)) == markKey(r.mark);
    if (2 * same > rows.size()) echoes.push_back(c.name);
  }
  std::vector<ScheduleRow> out;
  std::map<std::string, size_t> at;
  for (auto& r : rows) {
    const std::string key = markKey(r.mark);
    auto [it, first] = at.try_emplace(key, out.size());
    if (first) {
      out.push_back(r);
      out.back().cells["qty"] = std::to_string(counts[key]);
    }
    ScheduleRow& kept = out[it->second];
    for (const auto& e : echoes) {
      std::vector<std::string> other = cellMarks(r.cell(e));
      if (kept.alsoWritten.empty() && other.size() == 1 && markKey(other.front()) != key) {
        kept.alsoWritten = other.front();
        kept.alsoWrittenAt = r.loc;
      }
    }
  }
  return out;
}

// Reads one title's table into `out`; `level` holds the page's level lines,
// `ruled` its frame lines in upright coordinates.
void readTable(const PageText& page, const Sheet* sheet, const PlacedLine& title, const std::vector<PlacedLine>& level,
               const RuledLines& ruled, const ScheduleRules& reach, Schedules& out) {
  const std::optional<Box> frame = titleFrame(ruled, title, reach);
  // A framed table reaches down as far as its frame's walls, a header's box
  // and the rows' box below it drawn apart.
  double below = reach.below;
  if (frame) {
    double bottom = frame->y0;
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& d : ruled.down) {
        bool wall = std::fabs(d.at - frame->x0) < 2 || std::fabs(d.at - frame->x1) < 2;
        if (wall && d.to >= bottom - reach.frameCellSizes * title.line->size && d.from < bottom - 0.5) {
          bottom = d.from;
          grew = true;
        }
      }
    }
    below = std::max(below, title.u.y - bottom);
  }
  // Without a frame, a title often stands centred over its table: the table
  // may begin left of it by up to the title's own width.
  const double titleWidth = title.u.x1 - title.u.x0;
  // The lines below the title within `right` across; a table on its side
  // runs on along its row of marks further than a table's columns do.
  auto regionRows = [&](double right) {
    std::vector<PlacedLine> region;
    for (const auto& l : level) {
      if (!(l.u.y < title.u.y && title.u.y - l.u.y < below)) continue;
      bool across = frame ? l.u.cx() > frame->x0 && l.u.cx() < frame->x1
                          : l.u.x0 > title.u.x0 - reach.left - titleWidth && l.u.x0 < title.u.x0 + right;
      if (across) region.push_back(l);
    }
    auto rows = groupRows(std::move(region));
    // Another table's title ends this one: a schedule printed under another.
    for (size_t r = 0; r < rows.size(); ++r) {
      bool titled = std::any_of(rows[r].begin(), rows[r].end(), [&](const PlacedLine& l) {
        return utf16Length(l.line->text) < reach.titleChars && isScheduleTitle(l.line->text);
      });
      if (titled) {
        rows.resize(r);
        break;
      }
    }
    return rows;
  };
  const std::string name = trim(title.line->text);
  if (readSideways(page, sheet, name, title.u, regionRows(reach.right + reach.sideRight), reach, out)) return;
  auto rows = regionRows(reach.right);
  auto [header, marksInType] = headerRow(rows, reach);
  if (header >= rows.size()) return;
  auto [bandFirst, bandLast] = headerBand(rows, header, reach.stackSizes);
  std::vector<Column> columns = bandColumns(rows, header, bandFirst, bandLast);
  if (marksInType) {
    for (auto& c : columns)
      if (c.name == "type") {
        c.name = "mark";
        break;
      }
  }
  ScheduleTable table{name, page.page, {title.u.x0, title.u.y0, title.u.x1, title.u.y1}};
  for (size_t r = bandFirst; r <= bandLast; ++r)
    for (const auto& l : rows[r]) widen(table.box, l.u);

  // A framed table parts its rows by rules: the lines between two rules are
  // one row, its cells wrapped over several lines.
  const std::vector<double> rules = frame ? rowRules(ruled, *frame, reach) : std::vector<double>{};
  std::vector<std::vector<PlacedLine>> records;
  size_t firstLineCells = 0;  // the cells the first line of the current record fills
  for (size_t r = bandLast + 1; r < rows.size(); ++r) {
    // A line under a record with no rule between goes on the record's
    // cells, as a wrapped cell does: it fills fewer cells than the record's
    // first line.
    if (!records.empty() && rules.size() >= 2 && !ruledBetween(rules, records.back(), rows[r]) &&
        rows[r].size() < firstLineCells) {
      records.back().insert(records.back().end(), rows[r].begin(), rows[r].end());
    } else {
      records.push_back(rows[r]);
      firstLineCells = rows[r].size();
    }
  }

  std::vector<ScheduleRow> read;
  int misses = 0;
  double last = rows[bandLast].front().u.y;
  for (const auto& row : records) {
    const PlacedLine& ref = row.front();
    if (last - ref.u.y > reach.gapSizes * ref.line->size) break;
    ScheduleRow s;
    for (const auto& l : row) {
      std::string text = trim(l.line->text);
      if (text.empty()) continue;
      const std::string& column = columns[columnOf(columns, l, ruled, frame)].name;
      appendCell(s.cells[column], text, column == "mark");
    }
    std::vector<std::string> marks = cellMarks(s.cell("mark"));
    if (marks.empty()) {
      if (++misses >= reach.misses) break;
      continue;
    }
    misses = 0;
    last = ref.u.y;
    for (const auto& l : row) last = std::min(last, l.u.y);
    if (auto total = floorTotal(s, columns)) s.cells["qty"] = *total;
    s.schedule = table.title;
    Box u{ref.u.x0, ref.u.y0, ref.u.x1, ref.u.y1};
    std::string text;
    for (const auto& l : row) {
      widen(u, l.u);
      widen(table.box, l.u);
      text += (text.empty() ? "" : "  ") + l.line->text;
    }
    s.place(page, sheet, u, std::move(text));
    for (const auto& m : marks) {
      s.mark = m;
      read.push_back(s);
    }
  }
  for (auto& r : unitsByMark(std::move(read), columns)) out.rows.push_back(std::move(r));
  out.tables.push_back(std::move(table));
}

}  // namespace

bool isScheduleTitle(const std::string& text) { return titlePattern().test(toUpper(trim(text))); }

Schedules pageScheduleTables(const PageText& page, const Sheet* sheet, const ScheduleRules& reach) {
  Schedules out;
  std::deque<TextLine> pieces;
  std::vector<PlacedLine> level = levelLines(page, pieces);
  const RuledLines ruled = uprightRuled(page, page.tables);
  for (const auto& title : level)
    if (utf16Length(title.line->text) < reach.titleChars && isScheduleTitle(title.line->text))
      readTable(page, sheet, title, level, ruled, reach, out);
  return out;
}

RuledLines scheduleFrameLines(const PageText& page, const RuledLines& all, const ScheduleRules& reach) {
  std::vector<Box> near;  // page boxes within reach of a title
  for (const auto& l : page.lines) {
    if (utf16Length(l.text) >= reach.titleChars || !isScheduleTitle(l.text)) continue;
    UprightLine u = uprightOf(page, l);
    // Every line below the title: a framed table reaches down as far as its walls.
    ViewPoint v = toView(page, page.ox, page.oy);
    near.push_back(pageBoxOf(
        page, {u.x0 - reach.right, page.oy - v.vh, u.x1 + reach.right, u.y1 + reach.frameCellSizes * l.size}));
  }
  RuledLines out;
  if (near.empty()) return out;
  auto reaches = [&](double x0, double y0, double x1, double y1) {
    for (const auto& b : near)
      if (x1 >= b.x0 && x0 <= b.x1 && y1 >= b.y0 && y0 <= b.y1) return true;
    return false;
  };
  for (const auto& l : all.across)
    if (reaches(l.from, l.at, l.to, l.at)) out.across.push_back(l);
  for (const auto& l : all.down)
    if (reaches(l.at, l.from, l.at, l.to)) out.down.push_back(l);
  return out;
}

Schedules readScheduleTables(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                             const ScheduleRules& rules) {
  Schedules out;
  // Each row of the pages before: title, mark and what names the row's item
  // (a copy may read a stray line of the sheet into another cell).
  std::set<std::string> earlier;
  for (const auto& page : pages) {
    const Sheet* sheet = page.page < static_cast<int>(sheets.size()) ? &sheets[page.page] : nullptr;
    Schedules one = pageScheduleTables(page, sheet, rules);
    std::set<std::string> here;
    for (auto& r : one.rows) {
      // Its size by its figures alone: a grid bubble's letter read into a
      // copy's cell is no other size.
      std::string figures;
      for (char c : r.size())
        if ((c >= '0' && c <= '9') || c == '\'' || c == '"' || c == '/') figures += c;
      std::string read = r.schedule + "\n" + r.mark + "\n" + r.description() + "\n" + r.cell("qty") + "\n" + figures;
      here.insert(read);
      if (!earlier.count(read)) out.rows.push_back(std::move(r));
    }
    earlier.merge(here);
    for (auto& t : one.tables) out.tables.push_back(std::move(t));
  }
  return out;
}

}  // namespace engine
