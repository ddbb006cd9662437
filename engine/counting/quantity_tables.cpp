#include "engine/counting/quantity_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <set>

#include "engine/counting/rules.h"
#include "engine/counting/schedules.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {

namespace {

const Regex& summaryTitle() {
  static const Regex re(
      "\\b(?:GENERAL SUMMARY|SUMMARY OF (?:ESTIMATED |PROJECT |CONTRACT |BID )?(?:QUANTITIES|QUANTITY|PAY ITEMS)|"
      "(?:ESTIMATED|ESTIMATE OF|PROJECT|TOTAL|CONTRACT|BID|ENGINEER'?S?(?: ESTIMATED)?) QUANTITIES|"
      "QUANTITY SUMMARY|QUANTITIES SUMMARY|SCHEDULE OF (?:QUANTITIES|PAY ITEMS|BID ITEMS)|"
      "QUANTITY (?:TABLE|ESTIMATE|SCHEDULE|LIST)|BID SCHEDULE|ESTIMATE (?:AND|&) QUANTITY)\\b|"
      "^\\s*(?:SITE )?QUANTITIES\\s*$",
      true);
  return re;
}

// What a title line says of the table under it. A sub-summary adds up one
// kind of work, and a table of one sheet's quantities that sheet's, for the
// general summary, which carries their totals again; a schedule, a data
// table or a legend is a table of another kind.
enum class Titled { none, summary, other };

Titled titleOf(const std::string& line, size_t titleChars) {
  static const Regex part("\\bSUB-?\\s?SUMMARY\\b|\\bTHIS SHEET\\b|\\bSHEET QUANTITIES\\b", true);
  static const Regex otherTable("\\b(?:SCHEDULE|TABLE|DATA|LEGEND|CALCULATIONS?|INDEX|REVISIONS?)\\b", true);
  if (utf16Length(line) >= titleChars) return Titled::none;
  if (part.test(line)) return Titled::other;
  if (summaryTitle().test(line)) return Titled::summary;
  if (otherTable.test(line)) return Titled::other;
  return Titled::none;
}

// What a header cell names, from its whole text upper-cased; "other" for a
// column of its own kind (a sheet's or a location's quantities).
std::string columnName(const std::string& header) {
  static const std::vector<std::pair<const char*, Regex>> names = [] {
    std::vector<std::pair<const char*, Regex>> n;
    auto add = [&](const char* name, const char* re) { n.emplace_back(name, Regex(re)); };
    add("ext", "^(?:ITEM )?EXT(?:\\.|ENSION)?$");
    add("description", "^(?:(?:PAY |BID )?ITEMS? |WORK )?DESC(?:RIPTION|\\.)?(?: OF (?:PAY |BID )?(?:ITEMS?|WORK))?$");
    add("total", "^(?:GRAND |PROJECT )?TOTALS?(?: (?:PROJECT |ESTIMATED |EST\\.? )?(?:QUANTITY|QUANTITIES|QTY\\.?))?$");
    add("quantity",
        "^(?:EST(?:IMATED|\\.)? |PLAN |CONTRACT |BID |APPROX(?:IMATE|\\.)? "
        ")?(?:QUANTITY|QUANTITIES|QTY\\.?|QUAN\\.?)$");
    add("unit", "^(?:UNITS?|UNIT OF MEASURE(?:MENT)?|U/M|UOM|MEAS(?:URE|\\.)?)$");
    add("item",
        "^(?:(?:PAY |BID |SPEC\\.? )?ITEMS?(?: NO\\.?| NUMBER| #| CODE)?|SPEC(?:IFICATION|\\.)?(?: NO\\.?)?|SECTION|"
        "REF\\.? NO\\.?|NO\\.)$");
    add("price", "PRICE|COST|AMOUNT|\\$");
    add("remarks",
        "^(?:SEE SHEET|SHEET REF(?:ERENCE|\\.)?|REF(?:ERENCE|\\.)?(?: SHEET)?|REMARKS?|NOTES?|COMMENTS?)"
        "(?: NOS?\\.?)?$");
    return n;
  }();
  for (const auto& [name, re] : names)
    if (re.test(header)) return name;
  return "other";
}

// A unit as printed, without points and spaces (SQ. YD. is SQYD).
std::string unitKey(const std::string& text) {
  std::string k;
  for (char c : toUpper(text))
    if (c != '.' && c != ' ') k += c;
  return k;
}

bool isUnit(const std::string& text) { return takeoffUnitOf(text).has_value(); }
bool isLump(const std::string& text) {
  auto u = takeoffUnitOf(text);
  return u && u->unit == "LS";
}

bool isNumber(const std::string& text) {
  static const Regex re("^(?:\\d[\\d,]*(?:\\.\\d+)?|\\.\\d+)$");
  return re.test(text);
}

// One cell of a row: a line, or the part of a line that ran two cells
// together (155,855 SQ YD, 614 11110), placed along the line in proportion
// to its characters.
enum class Cell { number, unit, text };

struct Piece {
  Cell kind = Cell::text;
  std::string text;
  double x0 = 0, x1 = 0;
  const PlacedLine* line = nullptr;
  bool split = false;  // one of several cells of its line
  double cx() const { return (x0 + x1) / 2; }
};

// A line's cells: numbers and units peeled off its left end, units (each
// with the number after it) off its right end, the rest one text cell.
std::vector<Piece> piecesOf(const PlacedLine& l) {
  std::vector<std::string> words = splitWords(l.line->text);
  size_t n = words.size(), first = 0, last = n;  // the text cell is words [first, last)
  auto wordsOf = [&](size_t from, size_t to) {
    std::string s;
    for (size_t j = from; j < to; ++j) s += (j > from ? " " : "") + words[j];
    return s;
  };
  // The number of words of a unit (SQ YD, LUMP SUM) starting at i, or
  // ending at end; the longest, 0 when none.
  const size_t unitWords = 3;
  auto unitAt = [&](size_t i, size_t end) -> size_t {
    for (size_t k = std::min(unitWords, end - i); k > 0; --k)
      if (isUnit(wordsOf(i, i + k))) return k;
    return 0;
  };
  auto unitBefore = [&](size_t end) -> size_t {
    for (size_t k = std::min(unitWords, end - first); k > 0; --k)
      if (isUnit(wordsOf(end - k, end))) return k;
    return 0;
  };
  struct Span {
    Cell kind;
    size_t from, to;
  };
  std::vector<Span> left, right;
  while (first < last) {
    if (isNumber(words[first])) {
      left.push_back({Cell::number, first, first + 1});
      ++first;
    } else if (size_t k = unitAt(first, last)) {
      left.push_back({Cell::unit, first, first + k});
      first += k;
    } else {
      break;
    }
  }
  while (last > first) {
    bool numberLast = isNumber(words[last - 1]);
    size_t end = numberLast ? last - 1 : last;
    size_t k = unitBefore(end);
    if (!k) break;
    if (numberLast) right.push_back({Cell::number, last - 1, last});
    right.push_back({Cell::unit, end - k, end});
    last = end - k;
  }
  std::vector<Span> spans = left;
  if (first < last) spans.push_back({Cell::text, first, last});
  for (auto it = right.rbegin(); it != right.rend(); ++it) spans.push_back(*it);

  // Character offsets of the words in the line's text (white space is single).
  std::vector<size_t> start(n + 1, 0);
  for (size_t i = 0; i < n; ++i) start[i + 1] = start[i] + utf16Length(words[i]) + 1;
  double chars = std::max<double>(1, static_cast<double>(start[n]) - 1);
  double width = l.u.x1 - l.u.x0;
  std::vector<Piece> out;
  for (const Span& s : spans) {
    std::string text = wordsOf(s.from, s.to);
    double a = static_cast<double>(start[s.from]), b = static_cast<double>(start[s.to]) - 1;
    out.push_back({s.kind, text, l.u.x0 + width * a / chars, l.u.x0 + width * b / chars, &l, spans.size() > 1});
  }
  return out;
}

struct Column {
  std::string name;
  std::string header;  // the whole text, top line first
  double x0 = 0, x1 = 0;
  double cx() const { return (x0 + x1) / 2; }
};

struct Header {
  std::vector<Column> columns;  // left to right
  double top = 0, bottom = 0;   // baselines of its top and bottom lines
  double size = 0;              // text height of the cell it was found by
  Box box;
  std::string title;  // a title line standing right over it, "" when none
};

bool overlaps(double a0, double a1, double b0, double b1) { return std::max(a0, b0) < std::min(a1, b1); }

// The lines of a header row that stand together with the span [x0, x1]:
// those over it, and those beside it in a chain of cells each within the
// header's reach of the next; the span grows over them. A cell further away
// belongs to the header when it heads the description column, whose
// heading is centred over the widest column.
std::vector<const PlacedLine*> cellsTogether(const std::vector<PlacedLine>& row, double& x0, double& x1, double size,
                                             const QuantityTableRules& rules) {
  auto joins = [&](const PlacedLine& cell, double gap) {
    return gap <= rules.headerGap * size ||
           (gap <= rules.descriptionGap * size && columnName(toUpper(trim(cell.line->text))) == "description");
  };
  std::vector<bool> in(row.size(), false);
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < row.size(); ++i) {
      if (in[i]) continue;
      const UprightLine& u = row[i].u;
      bool over = u.x1 >= x0 - rules.margin * size && u.x0 <= x1 + rules.margin * size;
      if (over || (u.x0 > x1 && joins(row[i], u.x0 - x1)) || (u.x1 < x0 && joins(row[i], x0 - u.x1))) {
        in[i] = grew = true;
        x0 = std::min(x0, u.x0);
        x1 = std::max(x1, u.x1);
      }
    }
  }
  std::vector<const PlacedLine*> out;
  for (size_t i = 0; i < row.size(); ++i)
    if (in[i]) out.push_back(&row[i]);
  return out;
}

// The header whose row `r` holds the cell `anchor`: that row's cells
// standing together around it and the lines stacked right above and below
// them, the rows of a header whose headings are centred in cells of one,
// two or three lines. A line over several cells is a group heading (SHEET
// NUMBER over the sheets' columns); a line that names a summary of
// quantities above it is the table's title.
Header headerAt(const std::vector<std::vector<PlacedLine>>& rows, size_t r, size_t anchor,
                const QuantityTableRules& rules) {
  const auto& row = rows[r];
  double size = row[anchor].line->size;
  double x0 = row[anchor].u.x0, x1 = row[anchor].u.x1;

  Header h;
  std::vector<HeaderStack> stacks;
  h.box = {x0, row[anchor].u.y0, x1, row[anchor].u.y1};
  h.top = h.bottom = row[anchor].u.y;
  h.size = size;
  auto stackRow = [&](const std::vector<const PlacedLine*>& band) {
    for (const PlacedLine* line : band) {
      widen(h.box, line->u);
      stackHeaderLine(stacks, *line);
    }
  };
  stackRow(cellsTogether(row, x0, x1, size, rules));
  // The row's lines standing with the header, or nothing when one of them
  // reads as a row of the table (a unit) or as its title.
  auto together = [&](const std::vector<PlacedLine>& other, bool& stop) {
    double a = x0, b = x1;
    auto got = cellsTogether(other, a, b, size, rules);
    for (const PlacedLine* l : got) {
      std::string text = trim(l->line->text);
      if (isUnit(text)) stop = true;
      if (titleOf(text, rules.titleChars) != Titled::none) {
        if (h.title.empty()) h.title = text;
        stop = true;
      }
    }
    if (!stop) x0 = a, x1 = b;
    return got;
  };
  // The rows right above the row, then those right below it.
  size_t lines = 1;
  const auto count = static_cast<std::ptrdiff_t>(rows.size());
  for (std::ptrdiff_t step : {-1, 1}) {
    double& edge = step < 0 ? h.top : h.bottom;
    for (auto k = static_cast<std::ptrdiff_t>(r) + step; k >= 0 && k < count && lines < rules.bandRows; k += step) {
      if (std::fabs(rows[k].front().u.y - edge) > rules.stackSizes * size) break;
      bool stop = false;
      auto got = together(rows[k], stop);
      if (stop) break;
      if (got.empty()) continue;
      stackRow(got);
      edge = rows[k].front().u.y;
      ++lines;
    }
  }
  for (auto& s : stacks) {
    const std::string whole = stackedText(s);
    std::string name = columnName(toUpper(whole));
    for (size_t i = s.lines.size(); i-- > 0 && name == "other";)
      name = columnName(toUpper(trim(s.lines[i]->line->text)));
    h.columns.push_back({name, whole, s.x0, s.x1});
  }
  std::stable_sort(h.columns.begin(), h.columns.end(),
                   [](const Column& a, const Column& b) { return a.cx() < b.cx(); });
  return h;
}

// The column a header names, -1 when none; of several totals the grand one,
// else the rightmost.
int columnOf(const Header& h, const std::string& name) {
  int found = -1;
  for (size_t i = 0; i < h.columns.size(); ++i) {
    if (h.columns[i].name != name) continue;
    if (found >= 0 && toUpper(h.columns[found].header).find("GRAND") != std::string::npos) continue;
    found = static_cast<int>(i);
  }
  return found;
}

size_t nearestColumn(const Header& h, double x) {
  size_t best = 0;
  for (size_t c = 1; c < h.columns.size(); ++c)
    if (std::fabs(h.columns[c].cx() - x) < std::fabs(h.columns[best].cx() - x)) best = c;
  return best;
}

// A row's cells sorted into the columns it has.
struct RowCells {
  std::vector<const Piece*> description, item, numbers, units;
  std::vector<size_t> numberColumns;  // the column of each number
  bool lump = false;
  bool other = false;  // a number or unit outside the description
};

class TableReader {
 public:
  explicit TableReader(const Header& h) : h_(h) {
    desc_ = columnOf(h, "description");
    item_ = columnOf(h, "item");
    unit_ = columnOf(h, "unit");
    total_ = columnOf(h, "total");
    quantity_ = columnOf(h, "quantity");
  }

  // A table of items and their quantities: a column that names them, and
  // one that gives their totals, or their units beside one column of
  // quantities per sheet or location.
  bool usable() const { return (desc_ >= 0 || item_ >= 0) && (total_ >= 0 || quantity_ >= 0 || unit_ >= 0); }

  // A header of pay items: their description, their unit and their total
  // or quantity, each in a column of its own. Such a header names a table
  // of quantities by itself, wherever its title stands (a title block
  // names the sheet, letter-spaced, often no table title is printed).
  bool namesPayItems() const { return desc_ >= 0 && unit_ >= 0 && (total_ >= 0 || quantity_ >= 0); }

  // Whether a text cell stands in the description column: under its heading,
  // or starting between the centre of the column before it and the heading
  // (a description is set from the column's left edge, its heading centred).
  // The text of a line that ran a row's cells together is its description
  // unless it stands in a column of codes or notes.
  bool describes(const Piece& p) const {
    const std::string& nearest = h_.columns[nearestColumn(h_, p.cx())].name;
    if (desc_ < 0) return nearest == "item";
    if (p.split) return nearest != "item" && nearest != "ext" && nearest != "remarks" && nearest != "price";
    const Column& d = h_.columns[desc_];
    if (overlaps(d.x0, d.x1, p.x0, p.x1)) return true;
    double from = desc_ > 0 ? h_.columns[desc_ - 1].cx() : -1e18;
    double to = desc_ + 1 < static_cast<int>(h_.columns.size()) ? h_.columns[desc_ + 1].cx() : 1e18;
    return p.x0 > from && p.x0 < std::min(d.x0, to);
  }

  RowCells cells(const std::vector<Piece>& pieces) const {
    RowCells c;
    for (const Piece& p : pieces) {
      size_t col = nearestColumn(h_, p.cx());
      const std::string& name = h_.columns[col].name;
      if ((desc_ >= 0 && static_cast<int>(col) == desc_) || (p.kind == Cell::text && describes(p))) {
        c.description.push_back(&p);
      } else if (p.kind == Cell::text) {
        if (name == "item" || name == "ext") c.item.push_back(&p);
      } else if (p.kind == Cell::unit) {
        c.units.push_back(&p);
        c.lump = c.lump || isLump(p.text);
        c.other = true;
      } else {
        if (desc_ >= 0 && (name == "item" || name == "ext")) {
          c.item.push_back(&p);
        } else {
          c.numbers.push_back(&p);
          c.numberColumns.push_back(col);
        }
        c.other = true;
      }
    }
    return c;
  }

  // The row's total: the number in the TOTAL column, else in the QUANTITY
  // column, else its only quantity.
  const Piece* quantityOf(const RowCells& c) const {
    auto in = [&](int column) -> const Piece* {
      const Piece* best = nullptr;
      for (size_t i = 0; i < c.numbers.size(); ++i)
        if (static_cast<int>(c.numberColumns[i]) == column &&
            (!best ||
             std::fabs(c.numbers[i]->cx() - h_.columns[column].cx()) < std::fabs(best->cx() - h_.columns[column].cx())))
          best = c.numbers[i];
      return best;
    };
    if (total_ >= 0) return in(total_);
    if (quantity_ >= 0) return in(quantity_);
    std::vector<const Piece*> quantities;
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      const std::string& name = h_.columns[c.numberColumns[i]].name;
      if (name != "price" && name != "remarks" && name != "item" && name != "ext") quantities.push_back(c.numbers[i]);
    }
    return quantities.size() == 1 ? quantities[0] : nullptr;
  }

  // The unit nearest the UNIT column, else the one printed after the quantity.
  const Piece* unitOf(const RowCells& c, const Piece* quantity) const {
    const Piece* best = nullptr;
    double at = unit_ >= 0 ? h_.columns[unit_].cx() : quantity ? quantity->x1 : 0;
    for (const Piece* u : c.units)
      if (!isLump(u->text) && (!best || std::fabs(u->cx() - at) < std::fabs(best->cx() - at))) best = u;
    return best;
  }

 private:
  const Header& h_;
  int desc_ = -1, item_ = -1, unit_ = -1, total_ = -1, quantity_ = -1;
};

std::string joined(std::vector<const Piece*> pieces) {
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece* a, const Piece* b) { return a->x0 < b->x0; });
  std::string out;
  for (const Piece* p : pieces) out += (out.empty() ? "" : " ") + p->text;
  return squish(out);
}

struct PageTables {
  std::vector<QuantityTable> tables;
  std::vector<QuantityRow> rows;
};

// The rows under a header, top down, until a gap or a run of rows that are
// none of the table's.
void readRows(const CountingSetup& setup, const PageText& page, const std::vector<PlacedLine>& level, const Header& h,
              const std::string& title, const QuantityTableRules& rules, PageTables& out) {
  TableReader reader(h);
  std::vector<PlacedLine> region;
  for (const auto& l : level)
    if (l.u.y < h.bottom - 0.45 * l.line->size && l.u.x0 >= h.box.x0 - rules.margin * l.line->size &&
        l.u.x0 <= h.box.x1 + rules.margin * l.line->size)
      region.push_back(l);
  auto rows = groupRows(std::move(region));

  QuantityTable table{title, page.page, h.box};
  const Sheet* sheet = setup.sheetOf(page.page);
  double last = h.bottom;
  int misses = 0;
  // The row being read: its record, its box, and the left edge and
  // baseline of its description's last line.
  std::optional<QuantityRow> open;
  Box openBox;
  bool described = false;
  double descriptionX = 0, descriptionY = 0;
  auto leftEdge = [](const std::vector<const Piece*>& pieces) {
    double x = pieces.front()->x0;
    for (const Piece* p : pieces) x = std::min(x, p->x0);
    return x;
  };
  auto close = [&] {
    if (!open) return;
    open->loc = makeLocation(page, sheet, pageBoxOf(page, openBox),
                             squish(open->quantity + " " + open->unit + " " + open->description));
    out.rows.push_back(std::move(*open));
    open.reset();
  };
  for (const auto& row : rows) {
    const PlacedLine& ref = row.front();
    if (last - ref.u.y > rules.gapSizes * std::max(h.size, ref.line->size)) break;
    std::vector<Piece> pieces;
    for (const auto& l : row)
      for (Piece& p : piecesOf(l)) pieces.push_back(std::move(p));
    RowCells c = reader.cells(pieces);
    std::string description = joined(c.description);
    if (c.other && (!c.units.empty() || c.lump)) {
      close();
      const Piece* quantity = reader.quantityOf(c);
      const Piece* unit = reader.unitOf(c, quantity);
      QuantityRow r;
      r.description = description;
      r.item = joined(c.item);
      r.quantity = quantity ? quantity->text : "";
      r.unit = unit ? unit->text : "";
      r.lump = c.lump;
      r.table = title;
      open = std::move(r);
      openBox = {ref.u.x0, ref.u.y0, ref.u.x1, ref.u.y1};
      for (const auto& l : row) widen(openBox, l.u);
      for (const auto& l : row) widen(table.box, l.u);
      described = !c.description.empty();
      if (described) {
        descriptionX = leftEdge(c.description);
        descriptionY = c.description.front()->line->u.y;
      }
      last = ref.u.y;
      misses = 0;
      continue;
    }
    // A description wrapped onto the next line: text alone, right under the
    // row's description and set from its left edge.
    if (open && described && !c.other && !c.description.empty() && c.item.empty()) {
      double x = leftEdge(c.description), s = ref.line->size;
      if (descriptionY - ref.u.y <= rules.wrapStep * s && x >= descriptionX - rules.wrapBack * s &&
          x <= descriptionX + rules.wrapIndent * s) {
        open->description = squish(open->description + " " + description);
        for (const auto& l : row) {
          widen(openBox, l.u);
          widen(table.box, l.u);
        }
        descriptionY = ref.u.y;
        last = ref.u.y;
        continue;
      }
    }
    // A section heading, a repeated header or a note: no row of the table.
    close();
    last = ref.u.y;
    if (++misses >= rules.misses) break;
  }
  close();
  out.tables.push_back(std::move(table));
}

PageTables pageQuantityTables(const CountingSetup& setup, const PageText& page, const QuantityTableRules& rules) {
  PageTables out;
  const auto& up = setup.upright[page.page];
  // A header cell that names the items' column; most sheets have none.
  auto namesItems = [](const TextLine& l) {
    std::string upper = toUpper(trim(l.text));
    if (upper.size() > 40 || (upper.find("DESC") == std::string::npos && upper.find("ITEM") == std::string::npos &&
                              upper.find("NO.") == std::string::npos))
      return false;
    std::string name = columnName(upper);
    return name == "description" || name == "item";
  };
  std::vector<PlacedLine> level;
  bool anchors = false;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    if (up[i].angle < -0.5 || up[i].angle >= 0.5) continue;
    level.push_back({&page.lines[i], up[i]});
    anchors = anchors || namesItems(page.lines[i]);
  }
  if (!anchors) return out;
  const Sheet* sheet = setup.sheetOf(page.page);
  std::string sheetTitle = sheet ? trim(sheet->title) : "";
  bool summarySheet = titleOf(sheetTitle, rules.titleChars) == Titled::summary;
  auto rows = groupRows(level);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t a = 0; a < rows[r].size(); ++a) {
      const PlacedLine& anchor = rows[r][a];
      if (!namesItems(*anchor.line)) continue;
      if (inQuantityTable(out.tables, page.page, anchor.u) || inScheduleTable(setup, page.page, anchor.u, 0)) continue;
      Header h = headerAt(rows, r, a, rules);
      if (!TableReader(h).usable()) continue;
      // The table's own title names it; without one, the sheet's title does.
      std::string title = h.title;
      if (title.empty()) {
        const PlacedLine* titled = nullptr;
        for (const auto& l : level) {
          if (l.u.y <= h.top || l.u.y - h.top > rules.titleReach * h.size) continue;
          if (!overlaps(h.box.x0, h.box.x1, l.u.x0, l.u.x1)) continue;
          if (titleOf(l.line->text, rules.titleChars) != Titled::none && (!titled || l.u.y < titled->u.y)) titled = &l;
        }
        if (titled) title = trim(titled->line->text);
      }
      if (!title.empty() && titleOf(title, rules.titleChars) != Titled::summary) continue;
      if (title.empty() && summarySheet) title = sheetTitle;
      if (title.empty() && !TableReader(h).namesPayItems()) continue;
      readRows(setup, page, level, h, title, rules, out);
    }
  }
  return out;
}

}  // namespace

std::optional<TakeoffUnit> takeoffUnitOf(const std::string& printed) {
  static const std::map<std::string, TakeoffUnit> units = [] {
    std::map<std::string, TakeoffUnit> m;
    auto add = [&](std::initializer_list<const char*> keys, const char* unit, double factor = 1) {
      for (const char* k : keys) m[k] = {unit, factor};
    };
    add({"EACH", "EA"}, "EA");
    add({"LF", "LINFT", "LINEARFEET", "LINEARFOOT", "LNFT", "FT", "FOOT", "FEET"}, "LF");
    add({"MILE", "MILES", "MI"}, "LF", QuantityTableRules{}.feetPerMile);
    add({"SY", "SQYD", "SQYDS", "SQUAREYARD", "SQUAREYARDS"}, "SY");
    add({"SF", "SQFT", "SQUAREFEET", "SQUAREFOOT"}, "SF");
    add({"CY", "CUYD", "CUYDS", "CUBICYARD", "CUBICYARDS"}, "CY");
    add({"TON", "TONS", "TN"}, "TON");
    add({"GAL", "GALS", "GALLON", "GALLONS"}, "GAL");
    add({"AC", "ACRE", "ACRES"}, "AC");
    add({"LUMP", "LS", "LUMPSUM", "LPSM"}, "LS");
    add({"HOUR", "HOURS", "HR", "HRS", "DAY", "DAYS", "WEEK", "WEEKS", "MONTH", "MONTHS", "MNTH", "MO", "LB", "LBS",
         "POUND", "POUNDS", "MGAL", "KGAL", "CWT"},
        "", 0);
    return m;
  }();
  auto it = units.find(unitKey(printed));
  if (it == units.end()) return std::nullopt;
  return it->second;
}

bool inQuantityTable(const std::vector<QuantityTable>& tables, int page, const UprightLine& u) {
  for (const auto& t : tables)
    if (t.page == page && u.cx() >= t.box.x0 && u.cx() <= t.box.x1 && u.cy() >= t.box.y0 && u.cy() <= t.box.y1)
      return true;
  return false;
}

bool inQuantityTable(const std::vector<QuantityTable>& tables, const PageText& page, const TextBlock& block) {
  for (const auto& l : block.lines)
    if (inQuantityTable(tables, page.page, uprightOf(page, l))) return true;
  return false;
}

QuantityTables readQuantityTables(const CountingSetup& setup, const QuantityTableRules& rules) {
  QuantityTables out;
  for (const auto& page : setup.pages) {
    PageTables one = pageQuantityTables(setup, page, rules);
    for (auto& t : one.tables) out.tables.push_back(std::move(t));
    for (auto& r : one.rows) out.rows.push_back(std::move(r));
  }
  // A set that prints a summary under its title carries in it the totals of
  // the untitled tables of its sheets: those give no rows of their own.
  bool titled = std::any_of(out.rows.begin(), out.rows.end(), [](const QuantityRow& r) { return !r.table.empty(); });
  if (titled) std::erase_if(out.rows, [](const QuantityRow& r) { return r.table.empty(); });
  return out;
}

std::vector<TakeoffItem> quantityTableItems(const std::vector<QuantityRow>& rows, const QuantityTableRules& rules) {
  // The contract's own items and the temporary devices of a work zone
  // (barricades, portable signs): priced, but no part of the work the
  // takeoff counts. A work zone's pavement markings are (WORK ZONE EDGE
  // LINE, CLASS III: a length of line to lay).
  static const Regex contractItem(
      "\\b(?:MOBILIZATION|DEMOBILIZATION|MAINTAINING TRAFFIC|MAINTENANCE OF TRAFFIC|LAYOUT STAKES|CONSTRUCTION "
      "LAYOUT|SURVEYING|FIELD OFFICE|PORTABLE|FORCE ACCOUNT|ALLOWANCE|TRAINEE|BONDS?|INSURANCE|"
      "(?<!TREE )BARRICADES?)\\b");
  std::set<std::string> keys;
  std::vector<TakeoffItem> out;
  for (const auto& row : rows) {
    if (row.lump || row.quantity.empty() || row.unit.empty()) continue;
    std::string description = squish(toUpper(row.description));
    if (description.empty() || contractItem.test(description)) continue;
    auto unit = takeoffUnitOf(row.unit);
    if (!unit || unit->unit.empty() || unit->unit == "LS") continue;
    double printed = groupedNumber(row.quantity);
    if (!(printed > 0)) continue;
    CategoryKey category = categoryOfDescription(description);
    if (category == CategoryKey::other) {
      for (const auto& rule : keywordRules()) {
        if (rule.cat != CategoryKey::other && rule.re.test(description)) {
          category = rule.cat;
          break;
        }
      }
    }
    if (category == CategoryKey::other) continue;
    double quantity = unit->factor == 1 ? printed : std::round(printed * unit->factor * 100) / 100;
    std::string key = "A:" + jsNumber(quantity) + "|" + unit->unit + "|" + description;
    if (!keys.insert(key).second) continue;
    TakeoffItem r;
    r.key = key;
    r.category = category;
    r.description = titleCase(squish(row.description));
    r.spec = row.item;
    r.quantity = quantity;
    r.quantityKnown = true;
    r.work = workOf(description);
    r.unit = unit->unit;
    r.sheets = {row.loc.sheet};
    r.locs = {row.loc};
    r.note = (row.table.empty() ? std::string("from the quantity table") : "from the quantity table " + row.table) +
             " on " + row.loc.sheet;
    if (unit->factor != 1)
      *r.note += "; " + row.quantity + " " + row.unit + " converted at " + formatEnUs(rules.feetPerMile) + " LF a mile";
    r.source = ItemSource::table;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace engine
