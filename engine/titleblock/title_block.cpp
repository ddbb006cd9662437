#include "engine/titleblock/title_block.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "engine/sheet/location.h"
#include "engine/sheet/ruled_lines.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"
#include "engine/titleblock/field_labels.h"
#include "engine/titleblock/fields.h"
#include "engine/titleblock/sheet_groups.h"
#include "engine/titleblock/sheet_number.h"
#include "engine/titleblock/sheet_title.h"
#include "engine/titleblock/sheet_view.h"

namespace engine {

namespace {

using namespace titleblock;

// One page as the reader works on it: its view, its fields and the lines
// they take, the readings of its number and its title cells.
struct PageReading {
  const PageView& view;
  std::vector<Field> fields;
  std::vector<bool> taken;
  std::vector<NumberCandidate> numbers;
  std::vector<TitleCell> cells;
  std::vector<std::string> fieldTitles;  // by field: a title field's title, else ""
};

PageReading readingOf(const PageView& view, const TitleBlockRules& r) {
  PageReading out{view, {}, {}, {}, {}, {}};
  out.fields = findFields(out.view, r);
  for (const Field& f : out.fields)
    out.fieldTitles.push_back(f.kind == FieldKind::title ? squish(fieldTitle(out.view, f, r)) : "");
  out.taken = fieldLines(out.view, out.fields);
  out.numbers = numberCandidates(out.view, out.fields, r);
  out.cells = titleCells(out.view, out.taken, r);
  return out;
}

// The texts a share of the set's pages print: one set of keys per page.
class SetTexts {
 public:
  SetTexts(const std::vector<std::set<std::string>>& perPage, const TitleBlockRules& r) : pages_(perPage.size()) {
    for (const auto& keys : perPage)
      for (const auto& k : keys) ++count_[k];
    // Two sheets that print the same are too few to tell, unless they are all.
    need_ = pages_ >= r.repeatSheets ? r.repeatShare * static_cast<double>(pages_) : static_cast<double>(pages_);
  }
  // Printed on this sheet alone.
  bool alone(const std::string& key) const {
    auto it = count_.find(key);
    return it == count_.end() || it->second <= 1;
  }
  // Printed on (nearly) every sheet of a set of two or more.
  bool repeated(const std::string& key) const {
    auto it = count_.find(key);
    return pages_ >= 2 && it != count_.end() && static_cast<double>(it->second) >= need_;
  }
  std::set<std::string> all() const {
    std::set<std::string> out;
    for (const auto& [k, c] : count_)
      if (repeated(k)) out.insert(k);
    return out;
  }

 private:
  size_t pages_;
  double need_ = 0;
  std::map<std::string, size_t> count_;
};

// The texts printed on (nearly) every sheet of the set, line by line.
std::set<std::string> setRepeats(const std::vector<PageText>& pages, const TitleBlockRules& r) {
  std::vector<std::set<std::string>> perPage;
  for (const auto& page : pages) {
    perPage.emplace_back();
    for (const auto& l : page.lines) perPage.back().insert(upperKey(l.text));
  }
  SetTexts texts(perPage, r);
  return pages.size() >= r.repeatSheets ? texts.all() : std::set<std::string>{};
}

double distance(const Box& a, const Box& b) {
  double dx = std::max({0.0, a.x0 - b.x1, b.x0 - a.x1}), dy = std::max({0.0, a.y0 - b.y1, b.y0 - a.y1});
  return std::hypot(dx, dy);
}

Box boxOfLine(const TextLine& l) { return {l.x0, l.y0, l.x1, l.y1}; }

// The title a title field gives; of several, one whose value differs from
// sheet to sheet first (a block may label the project TITLE and the sheet
// DRAWING), then one in the title-block zone, then the more specific name.
std::string fieldTitleOf(const PageReading& p, const SetTexts& fieldTexts) {
  std::string best;
  std::tuple<bool, bool, int> bestKey{};
  for (size_t k = 0; k < p.fields.size(); ++k) {
    const Field& f = p.fields[k];
    const std::string& t = p.fieldTitles[k];
    if (t.empty()) continue;
    std::tuple<bool, bool, int> key{!fieldTexts.repeated(upperKey(t)), p.view.inZone[f.label],
                                    titleFieldRank(p.view.lines[f.label].text)};
    if (!best.empty() && !(key > bestKey)) continue;
    best = t;
    bestKey = key;
  }
  return best;
}

// On a set that prints the same title block on every sheet (one drawing
// over several sheets): the title block's cell nearest the number.
std::string sharedCellTitle(const PageReading& p, const SetTexts& cellTexts, size_t n, const TitleBlockRules& r) {
  const PageView& pv = p.view;
  const Box nb = boxOfLine(pv.lines[n]);
  const double reach = r.cellReach * std::max(pv.page.width, pv.page.height);
  const TitleCell* best = nullptr;
  double bestDistance = 0;
  for (const TitleCell& c : p.cells) {
    // A title of a few words at least: a word or two is another field's.
    if (!cellTexts.repeated(upperKey(c.text)) || splitWords(c.text).size() < r.sharedTitleWords) continue;
    double d = distance(c.box, nb);
    if (d > reach || (best && !(d < bestDistance))) continue;
    best = &c;
    bestDistance = d;
  }
  return best ? best->text : "";
}

// The scale field nearest to the number's origin; HORZ and VERT scales of a
// profile are not the sheet's. Without a number, a scale field's own value
// (a label with its value apart): a line "SCALE: 1/4" = 1'-0"" on such a sheet
// is a view's.
std::optional<std::string> scaleOf(const PageReading& p, std::optional<size_t> n, const TitleBlockRules& r) {
  const PageView& pv = p.view;
  static const Regex axis("HORZ|VERT", true);
  std::optional<std::string> scale;
  double nearest = 0;
  auto consider = [&](size_t at, const DrawingScale& s) {
    if (!n) {
      if (!scale) scale = s.text;
      return;
    }
    double d = std::hypot(pv.lines[at].x - pv.lines[*n].x, pv.lines[at].y - pv.lines[*n].y);
    if (!scale || d < nearest) {
      scale = s.text;
      nearest = d;
    }
  };
  for (const Field& f : p.fields) {
    if (f.kind != FieldKind::scale || (!pv.inZone[f.label] && n)) continue;
    for (size_t v : f.values)
      if (auto s = readScaleValue(pv.lines[v].text)) {
        consider(f.label, *s);
        break;
      }
  }
  if (!n) return scale;
  for (size_t i = 0; i < pv.lines.size(); ++i) {
    if (!pv.inZone[i] || !pv.read[i].scale || axis.test(pv.lines[i].text)) continue;
    if (auto s = readScaleField(pv.lines[i].text)) consider(i, *s);
  }
  return scale;
}

// A sheet, and whether its title is the set's own on purpose: a title
// field's value or the title block every sheet shares.
struct Titled {
  Sheet sheet;
  bool meant = false;
};

Titled sheetOf(const PageReading& p, const NumberChoice& N, const SetTexts& fieldTexts, const SetTexts& cellTexts,
               bool oneDrawing, const TitleBlockRules& r) {
  const PageView& pv = p.view;
  std::optional<size_t> n;
  if (N.line >= 0) n = static_cast<size_t>(N.line);
  std::string title = fieldTitleOf(p, fieldTexts);
  bool meant = !title.empty();
  std::optional<std::string> scale = scaleOf(p, n, r);
  if (n) {
    if (title.empty() && N.source == NumberSource::titled) title = N.rest;
    if (title.empty()) title = ownTitle(pv, *n, p.taken, pv.groupSize < 2, r);
    if (title.empty() && oneDrawing) meant = !(title = sharedCellTitle(p, cellTexts, *n, r)).empty();
    if (title.empty()) title = headingElsewhere(pv, *n);
  } else {
    // A sheet without a title block is named by its main view's caption,
    // and drawn at that view's scale; a caption high on the sheet is an
    // inset's.
    if (title.empty()) {
      Caption c = viewCaption(pv, r);
      if (c.line >= 0 && pv.at[c.line].cy > r.mainCaption * pv.vh) {
        title = c.title;
        if (!scale) scale = c.scale->text;
      }
    }
  }

  Sheet sheet;
  sheet.page = pv.page.page;
  sheet.number = N.number;
  sheet.title = squish(title);
  sheet.scale = scale;
  sheet.kind = pv.page.kind;
  sheet.widthIn = roundTenth(pv.vw / 72);
  sheet.heightIn = roundTenth(pv.vh / 72);
  return {sheet, meant};
}

std::vector<Sheet> readSet(const std::vector<PageText>& pages, const TitleBlockRules& r) {
  std::set<std::string> repeats = setRepeats(pages, r);
  std::vector<PageView> views;
  views.reserve(pages.size());
  for (const auto& page : pages) views.push_back(viewOf(page, repeats, r));
  SheetGroups groups = groupSheets(views, r);
  for (size_t p = 0; p < views.size(); ++p) {
    PageView& pv = views[p];
    pv.marks = groups.marks[p];
    pv.common = groups.common[p];
    pv.hasRegion = groups.region[p].has_value();
    pv.groupSize = groups.groupSize[groups.groupOf[p]];
    if (pv.hasRegion)
      for (size_t i = 0; i < pv.lines.size(); ++i) pv.inBlock[i] = groups.region[p]->holds(pv.at[i].cx, pv.at[i].cy);
  }
  std::vector<PageReading> readings;
  readings.reserve(pages.size());
  for (const auto& view : views) readings.push_back(readingOf(view, r));

  std::vector<std::vector<NumberCandidate>> candidates;
  for (const auto& p : readings) candidates.push_back(p.numbers);
  std::vector<NumberChoice> numbers = chooseNumbers(candidates, groups.groupOf, r);

  std::vector<std::set<std::string>> fieldKeys, cellKeys;
  for (const auto& p : readings) {
    fieldKeys.emplace_back();
    for (const std::string& t : p.fieldTitles)
      if (!t.empty()) fieldKeys.back().insert(upperKey(t));
    cellKeys.emplace_back();
    for (const TitleCell& c : p.cells) cellKeys.back().insert(upperKey(c.text));
  }
  SetTexts fieldTexts(fieldKeys, r), cellTexts(cellKeys, r);

  // One drawing over several sheets: no sheet's title block holds a cell of
  // its own, and they all print the same ones.
  bool oneDrawing = readings.size() >= 2;
  for (const auto& p : readings)
    for (const TitleCell& c : p.cells) oneDrawing = oneDrawing && cellTexts.repeated(upperKey(c.text));

  std::vector<Titled> titled;
  std::vector<std::set<std::string>> titleKeys;
  for (size_t k = 0; k < readings.size(); ++k) {
    titled.push_back(sheetOf(readings[k], numbers[k], fieldTexts, cellTexts, oneDrawing, r));
    titleKeys.push_back({upperKey(titled.back().sheet.title)});
  }
  // The same words read as nearly every sheet's title by the rules that
  // guess (a project's name, a firm's) name none of them.
  SetTexts titles(titleKeys, r);
  std::vector<Sheet> out;
  for (auto& t : titled) {
    if (!t.meant && readings.size() >= r.repeatSheets && titles.repeated(upperKey(t.sheet.title)))
      t.sheet.title.clear();
    out.push_back(std::move(t.sheet));
  }
  return out;
}

}  // namespace

RuledLines titleBlockLines(const PageText& page, RuledLines all, const TitleBlockRules& r) {
  ViewPoint size = toView(page, page.ox, page.oy);
  auto inZone = [&](double x, double y) {
    ViewPoint v = toView(page, x, y);
    return v.vx > r.zoneRight * size.vw || v.vy > r.zoneBottom * size.vh;
  };
  auto keep = [&](std::vector<RuledLine>& lines, bool across) {
    std::erase_if(lines, [&](const RuledLine& l) {
      return across ? !inZone(l.from, l.at) && !inZone(l.to, l.at) : !inZone(l.at, l.from) && !inZone(l.at, l.to);
    });
    keepLongest(lines, r.keptLines);
  };
  keep(all.across, true);
  keep(all.down, false);
  all.across.shrink_to_fit();
  all.down.shrink_to_fit();
  return all;
}

Sheet readTitleBlock(const PageText& page) { return readSet({page}, TitleBlockRules{}).front(); }

std::vector<Sheet> indexSheets(const std::vector<PageText>& pages, const TitleBlockRules& rules) {
  std::vector<Sheet> sheets = readSet(pages, rules);
  std::map<std::string, int> seen;
  for (size_t k = 0; k < sheets.size(); ++k) {
    Sheet& s = sheets[k];
    std::string base = s.number.empty() ? pageName(pages[k].page) : s.number;
    int n = ++seen[base];
    s.label = n == 1 ? base : base + " (" + std::to_string(n) + ")";
  }
  return sheets;
}

}  // namespace engine
