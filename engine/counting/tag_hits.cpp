#include "engine/counting/tag_hits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/counting/dimensions.h"
#include "engine/counting/opening_labels.h"
#include "engine/counting/rules.h"
#include "engine/counting/sign_codes.h"
#include "engine/counting/tag_symbols.h"
#include "engine/counting/tokens.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Whether another line continues this one without a space, at its start and
// at its end (a subscript after an S, a word the drawing broke in two): the
// token at that end is a piece of a longer word.
std::pair<bool, bool> gluedEnds(const PageText& page, size_t i, const TagReadingRules& g) {
  const TextLine& l = page.lines[i];
  const double rad = radians(l.angle);
  const double dx = std::cos(rad), dy = std::sin(rad);
  auto touches = [&](double fromX, double fromY, double toX, double toY) {
    double along = (toX - fromX) * dx + (toY - fromY) * dy;
    double across = -(toX - fromX) * dy + (toY - fromY) * dx;
    return std::fabs(across) < g.glueAcross * l.size && along > -g.glueOverlap * l.size && along < g.glueAlong * l.size;
  };
  bool start = false, end = false;
  for (size_t j = 0; j < page.lines.size(); ++j) {
    const TextLine& m = page.lines[j];
    if (j == i || std::fabs(m.angle - l.angle) > 1) continue;
    end = end || touches(l.x + l.w * dx, l.y + l.w * dy, m.x, m.y);
    start = start || touches(m.x + m.w * dx, m.y + m.w * dy, l.x, l.y);
  }
  return {start, end};
}

// Whether the words before a mark on its line leave it a tag: they only
// mark it existing, proposed or typical, give its type or count (TYPE C,
// (2)), are tags themselves or letters of a code (EX., N), or
// one of them names what it is (STOP SIGN R1-1, EX. INLET CB-2). Other words
// make it part of a phrase (BOBRICK B-221).
bool leadsMark(const std::vector<std::string>& before, const MarkKind& kind) {
  static const std::set<std::string> qualifiers = {"EXIST", "EXISTING", "PROP",    "PROPOSED",
                                                   "NEW",   "TYP",      "TYPICAL", "TYPE"};
  std::vector<std::string> kindWords;
  for (const auto& part : splitWords(toUpper(kind.desc)))
    if (part.size() > 2) kindWords.push_back(part);
  bool plain = true;
  for (const auto& token : before) {
    std::string w;
    for (char c : token)
      if (c != '.') w += c;
    for (const auto& k : kindWords)
      if (w.rfind(k, 0) == 0) return true;
    plain = plain && (w.size() <= 2 || qualifiers.count(w) || tagRuleOf(token) ||
                      token.find_first_of("0123456789") != std::string::npos);
  }
  return plain;
}

// Whether line i of a sheet shows a mark that a schedule or a list names and
// no tag rule describes as a tag: alone on its line (a bare mark written
// bare, since 1. and 1) number notes; a mark of letters and digits beside
// other marks only, `allMarks`), or a mark of letters and digits beside one
// word without digits (101A TYP.); never a length, never beside feet or
// inches, in a block with other lines (a room tag's number, a line of a
// note), in a legend, in a schedule table or among the sheet's grid labels.
bool showsNamedMark(const CountingSetup& setup, const PageText& page, size_t i, const TagTokens& tokens,
                    const std::string& key, LengthUnits units, std::optional<std::set<size_t>>& grid, bool allMarks) {
  static const Regex feetOrInches("['\"]");
  const TagReadingRules& guard = setup.rules.tags;
  const TextLine& line = page.lines[i];
  const auto& up = setup.upright[page.page];
  const bool bare = bareMark(key);
  const auto& words = tokens.cleaned;
  // Alone, or beside other marks only (two tags the drawing ran into one line).
  bool alone = (words.size() == 1 || (allMarks && !bare)) && (!bare || bareMark(trim(line.text)));
  bool beside = words.size() == 2 && !bare &&
                (markKey(words[0]) == key ? words[1] : words[0]).find_first_of("0123456789") == std::string::npos;
  if (!(alone || beside) || feetOrInches.test(line.text) || isDimensionValue(line.text, units) ||
      setup.blockTextOf(page.page, i) != toUpper(line.text))
    return false;
  if (setup.filters.inLegend(page, boxOf(line)) ||
      inScheduleTable(setup, page.page, up[i], guard.tableMargin * line.size))
    return false;
  if (!bare) return true;
  if (!grid) grid = gridLabels(page, up, guard);
  return !grid->count(i);
}

// The kinds of the marks that a schedule or a list names and no tag rule
// describes, by markKey: from their first schedule row (101A, MD, or the
// bare 1, 2, 3 of a door schedule), else from the list that names them (a
// keynote 1.01 TALL GLASS DOOR, of a category no schedule of the set lists).
// A row that counts one unit, or none, numbers one thing (door 101 is one
// door, however many plans show it); a row of several units, or a list's
// entry, is a type.
std::map<std::string, MarkKind> namedOnlyMarks(const CountingSetup& setup) {
  static const std::map<CategoryKey, std::string> descs = {{CategoryKey::door, "Door"},
                                                           {CategoryKey::window, "Window"},
                                                           {CategoryKey::drainage, "Storm structure"},
                                                           {CategoryKey::signs, "Sign"}};
  std::map<std::string, MarkKind> out;
  for (const auto& r : setup.rows) {
    std::string key = markKey(r.mark);
    if (tagRuleOf(r.mark) || out.count(key)) continue;
    CategoryKey cat = scheduledCategory(r);
    auto d = descs.find(cat);
    std::optional<double> q = r.quantity();
    out[key] = {cat, d == descs.end() ? "Opening" : d->second, cat == CategoryKey::drainage || !q || *q <= 1};
  }
  // Where the set schedules doors (or windows), they are counted from the
  // schedule: a keynote that names a door there notes work at doors the
  // schedule already lists, and would count them twice.
  std::set<CategoryKey> scheduled;
  for (const auto& r : setup.rows) scheduled.insert(scheduledCategory(r));
  for (const auto& m : setup.listed)
    if (!tagRuleOf(m.mark) && !scheduled.count(m.category))
      out.try_emplace(markKey(m.mark), MarkKind{m.category, m.description, false});
  return out;
}

// The tags of one schedule are drawn in one style: of the bare scheduled
// marks read, only those in the text size that carries the most different
// marks stay (the others are keynotes and detail numbers of the same digits).
std::vector<TagHit> keepTagStyle(std::vector<TagHit> hits, const std::vector<std::pair<size_t, long long>>& bare) {
  std::map<long long, std::set<std::string>> marksBySize;
  for (auto [h, size] : bare) marksBySize[size].insert(markKey(hits[h].mark));
  size_t most = 0;
  for (const auto& [size, marks] : marksBySize) most = std::max(most, marks.size());
  std::set<size_t> drop;
  for (auto [h, size] : bare)
    if (marksBySize[size].size() < most) drop.insert(h);
  std::vector<TagHit> out;
  for (size_t h = 0; h < hits.size(); ++h)
    if (!drop.count(h)) out.push_back(std::move(hits[h]));
  return out;
}

// The kind of opening the nearest words beside line i name (DOORS, WINDOW,
// SHOPFRONT), within `reach` text heights; nullopt where none does.
std::optional<CategoryKey> namedBeside(const PageText& page, const std::vector<UprightLine>& up, size_t i,
                                       double within) {
  const double reach = within * page.lines[i].size;
  std::optional<CategoryKey> best;
  double nearest = reach;
  for (size_t j = 0; j < page.lines.size(); ++j) {
    if (j == i) continue;
    double d = std::hypot(up[j].cx() - up[i].cx(), up[j].cy() - up[i].cy());
    if (d >= nearest) continue;
    if (auto kind = openingKindNamed(toUpper(page.lines[j].text))) best = kind, nearest = d;
  }
  return best;
}

// How a door, window or opening read by its symbol is described.
std::string openingDesc(CategoryKey cat) {
  return cat == CategoryKey::door ? "Door" : cat == CategoryKey::window ? "Window" : "Opening";
}

// Codes read by the symbol they are drawn in.
class SymbolTags {
 public:
  SymbolTags(const CountingSetup& setup, const SymbolSeries& series)
      : series_(series), besideReach_(setup.rules.tags.besideReach) {
    std::map<std::string, std::map<CategoryKey, int>> counts;  // schedule -> its rows' categories
    for (const auto& r : setup.rows) {
      CategoryKey cat = scheduledCategory(r);
      ++counts[r.schedule][cat];
      std::optional<double> q = r.quantity();
      rows_[r.schedule].try_emplace(normaliseMark(r.mark), MarkKind{cat, openingDesc(cat), !q || *q <= 1, ""});
      forms_[r.schedule].insert(codeForm(normaliseMark(r.mark)));
    }
    for (const auto& [schedule, cats] : counts) {
      if (cats.size() > 1) mixed_.insert(schedule);
      CategoryKey most = cats.begin()->first;
      for (const auto& [cat, n] : cats)
        if (n > cats.at(most)) most = cat;
      dominant_[schedule] = most;
    }
    for (const auto& [shape, schedule] : series.scheduleOf)
      for (const auto& [mark, kind] : rows_[schedule]) drawn_.insert(markKey(mark));
  }

  struct Read {
    std::string code;
    std::optional<MarkKind> kind;  // none: the symbol holds no tag of a series
  };

  // The reading of a line in the outline o: a mark of the schedule whose
  // symbol it is (a code of that schedule's form that it does not list is
  // its tag all the same, missing from it), or, in the symbol of the set's
  // rule-read tags on a plan, a code whose letters say door or window (MD,
  // V2, FW2). nullopt when the outline is no series' symbol.
  std::optional<Read> read(const TagOutline& o, const PageText& page, const std::vector<UprightLine>& up, size_t i,
                           const Sheet* sheet) const {
    const TextLine& line = page.lines[i];
    const std::string key = shapeKey(o);
    auto code = tagCodeOf(line);
    if (auto s = series_.scheduleOf.find(key); s != series_.scheduleOf.end()) {
      if (!code) return Read{"", std::nullopt};
      const auto& marks = rows_.at(s->second);
      if (auto m = marks.find(*code); m != marks.end()) return Read{*code, m->second};
      const bool lettered = code->find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
      if (lettered && forms_.at(s->second).count(codeForm(*code))) {
        // A tag its schedule does not list: what the plan writes beside it
        // (NEW DOORS TO EX. OPENING, 2000 WINDOW) where the schedule lists
        // several kinds, else the kind the schedule lists most.
        std::optional<CategoryKey> beside =
            mixed_.count(s->second) ? namedBeside(page, up, i, besideReach_) : std::nullopt;
        CategoryKey cat = beside.value_or(dominant_.at(s->second));
        return Read{*code, MarkKind{cat, openingDesc(cat), false, ""}};
      }
      return Read{*code, std::nullopt};
    }
    if (!code || !series_.tagShapes.count(key) || !sheet || !sheet->sheetClass.showsPlan ||
        drawn_.count(markKey(*code)))
      return std::nullopt;
    if (tagRuleOf(*code)) return std::nullopt;  // the rules read it
    // A letter code by its last letter: D a door, W or V a window or ventilator.
    static const Regex letters("^[A-Z]{1,3}\\d{0,3}$");
    if (!letters.test(*code)) return std::nullopt;
    char last = 0;
    for (char c : *code)
      if (c >= 'A' && c <= 'Z') last = c;
    if (last != 'D' && last != 'W' && last != 'V') return std::nullopt;
    const CategoryKey cat = last == 'D' ? CategoryKey::door : CategoryKey::window;
    return Read{*code, MarkKind{cat, openingDesc(cat), false,
                                "read as a " + toLower(openingDesc(cat)) +
                                    " by the outline the set's door and window tags are drawn in and by its "
                                    "letters; nothing in the set names it"}};
  }

  // Whether the mark is one of a schedule whose series has its symbol.
  bool drawnInSymbol(const std::string& mark) const { return drawn_.count(markKey(mark)) > 0; }

 private:
  const SymbolSeries& series_;
  double besideReach_;
  std::map<std::string, std::map<std::string, MarkKind>> rows_;  // schedule -> mark as written -> kind
  std::map<std::string, std::set<std::string>> forms_;           // schedule -> forms of its marks
  std::map<std::string, CategoryKey> dominant_;                  // schedule -> its rows' most common category
  std::set<std::string> mixed_;                                  // schedules of more than one category
  std::set<std::string> drawn_;                                  // marks (markKey) of schedules drawn in their symbol
};

}  // namespace

std::vector<TagHit> findTags(const CountingSetup& setup) {
  static const Regex reference("\\b(ASTM|AASHTO|ANSI|INDEX|FDOT|SECTION|SPEC|DETAIL|SHEET|SEE)\\b");
  const TagReadingRules& guard = setup.rules.tags;
  const std::map<std::string, MarkKind> namedOnly = namedOnlyMarks(setup);
  const SymbolSeries series = symbolSeries(setup);
  const SymbolTags symbols(setup, series);
  const std::set<std::string> namedSigns = namedSignCodes(setup.pages);
  std::vector<TagHit> hits;
  std::vector<std::pair<size_t, long long>> bare;  // hit index, size key: bare named marks
  for (const auto& page : setup.pages) {
    const auto& up = setup.upright[page.page];
    const Sheet* sheet = setup.sheetOf(page.page);
    const bool trade = sheet && sheet->sheetClass.trade;
    const bool planSheet = sheet && sheet->sheetClass.showsPlan;
    const LengthUnits units = lengthUnitsOf(page, setup.rules.lengths);
    std::optional<std::set<size_t>> grid;  // found when first asked for
    const std::map<size_t, std::string> signLabels =
        signLabelsOf(page, sheet, setup.filters, namedSigns, setup.rules.callouts.signs);
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& line = page.lines[i];
      if (setup.listLines.count({page.page, i})) continue;  // a list's own entry names, it places nothing
      TagTokens tokens = tagTokensOf(line.text, guard);
      if (!tokens.readable) continue;
      if (auto c = signLabels.find(i); c != signLabels.end()) tokens.cleaned = {c->second};  // SC3 (CA) is one code
      // The sign reader judges the title band for its labels itself: a
      // post's labels may reach into it.
      if ((setup.filters.inTitleBand(page, boxOf(line)) && !signLabels.count(i)) || setup.filters.boiler(line))
        continue;
      // A code in a symbol is read by the symbol alone.
      if (const TagOutline* o = setup.outlineOf[page.page][i]) {
        if (auto read = symbols.read(*o, page, up, i, sheet)) {
          if (read->kind && !(trade && isBuildingCategory(read->kind->cat)) &&
              !inScheduleTable(setup, page.page, up[i], guard.tableMargin * line.size)) {
            std::string context = setup.blockTextOf(page.page, i);
            hits.push_back(
                {read->code, *read->kind, makeLocation(page, sheet, line), isExisting(context), "", page.page, i});
          }
          continue;
        }
      }
      bool allMarks = true;
      for (const auto& t : tokens.cleaned) allMarks = allMarks && (tagRuleOf(t) || namedOnly.count(markKey(t)));
      // What the mark stands for, and whether a schedule or list names it
      // though no rule describes it; nullopt when it is no tag here.
      auto kindOf = [&](const std::string& mark) -> std::optional<std::pair<MarkKind, bool>> {
        if (const TagRule* rule = tagRuleOf(mark))
          return std::pair{MarkKind{rule->cat, rule->desc, rule->unique}, false};
        if (auto c = signLabels.find(i); c != signLabels.end())
          return std::pair{MarkKind{CategoryKey::signs, "Sign " + c->second}, false};
        const std::string key = markKey(mark);
        // Off the plans (on an elevation, a section) only a mark of letters
        // and digits: it shows the mark is drawn, and counts nothing there.
        if (!planSheet && bareMark(key)) return std::nullopt;
        // A code that no rule describes is a mark only where the set names it
        // (V2 or FW2 alone, however it is drawn, may be a vent, a valve or a
        // floor drain); a bare number of a series the set draws in its
        // symbol, only in the symbol (the same numbers label grid lines,
        // keynotes and details).
        if (bareMark(key) && symbols.drawnInSymbol(mark)) return std::nullopt;
        if (auto s = namedOnly.find(key); s != namedOnly.end())
          return showsNamedMark(setup, page, i, tokens, key, units, grid, allMarks)
                     ? std::optional{std::pair{s->second, true}}
                     : std::nullopt;
        return std::nullopt;
      };
      std::optional<std::pair<bool, bool>> glued;
      for (size_t t = 0; t < tokens.cleaned.size(); ++t) {
        const std::string& token = tokens.cleaned[t];
        if (token.empty() || setup.sheetNumbers.count(token)) continue;
        // A length is no mark, except a catalogue number on a sheet whose
        // heading says it lays out signs (3.24 there is a sign).
        if (isDimensionValue(token, units) && !signLabels.count(i)) continue;
        for (const std::string& mark : marksOf(token)) {
          auto found = kindOf(mark);
          if (!found) continue;
          const auto& [kind, named] = *found;
          if (trade && isBuildingCategory(kind.cat)) continue;
          if (inScheduleRow(setup, page.page, line, up[i]) ||
              inScheduleTable(setup, page.page, up[i], guard.tableMargin * line.size))
            continue;
          // A whole token: not glued to the text before or after it, and not
          // written after words that do not say what it is (BOBRICK B-221).
          if (!glued) glued = gluedEnds(page, i, guard);
          if ((t == 0 && glued->first) || (t + 1 == tokens.cleaned.size() && glued->second)) continue;
          if (!leadsMark({tokens.cleaned.begin(), tokens.cleaned.begin() + static_cast<long>(t)}, kind)) continue;
          std::string context = setup.blockTextOf(page.page, i);
          if (reference.test(context)) continue;
          std::string dims;
          for (size_t j = 0; j < page.lines.size() && dims.empty(); ++j) {
            if (std::fabs(up[j].x - up[i].x) >= guard.dimsAcross * line.size ||
                std::fabs(up[j].y - up[i].y) >= guard.dimsUp * line.size)
              continue;
            if (auto d = dimensionOf(page.lines[j].text)) dims = *d;
          }
          if (named && bareMark(markKey(mark))) bare.push_back({hits.size(), sizeKey(line.size, guard)});
          hits.push_back({mark, kind, makeLocation(page, setup.sheetOf(page.page), line), isExisting(context), dims,
                          page.page, i});
        }
      }
    }
  }
  return keepTagStyle(std::move(hits), bare);
}

std::map<std::string, PlanNote> findPlanNotes(const CountingSetup& setup) {
  static const Regex note("^([A-Z]{1,4}-?\\d{1,4}[A-Z]?):\\s*(.+)$");
  std::map<std::string, PlanNote> notes;
  for (const auto& page : setup.pages) {
    for (const auto& line : page.lines) {
      auto m = note.exec(toUpper(trim(line.text)));
      if (!m || !tagRuleOf(m->group(1))) continue;
      auto dims = dimensionOf(m->group(2));
      if (!dims) continue;
      notes[markKey(m->group(1))] = {*dims, makeLocation(page, setup.sheetOf(page.page), line)};
    }
  }
  return notes;
}

}  // namespace engine
