// Tags on the plans, plan notes that give a mark's size, one row per mark
// reconciled against its schedule entry, and the schedule conflicts.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "engine/counting/dimensions.h"
#include "engine/counting/rules.h"
#include "engine/counting/setup.h"
#include "engine/counting/sign_codes.h"
#include "engine/counting/tokens.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// How near a size note must stand to a tag to be read as its size, in text heights.
struct DimsReach {
  double across = 6, up = 3;
};

// What a mark stands for: its tag rule's category, description and whether
// it names one thing, or the same read from the schedule that lists it.
struct MarkKind {
  std::string cat, desc;
  bool unique = false;
};

struct TagHit {
  std::string mark;
  MarkKind kind;
  Location loc;
  bool existing = false;
  std::string dims;
  int page = 0;
};

struct PlanNote {
  std::string dims;
  Location loc;
};

std::string num(double v) { return jsNumber(v); }

bool isBuildingCategory(const std::string& cat) { return cat == "window" || cat == "door" || cat == "opening"; }

// How a token shows that it is a tag of its own and not part of other text.
struct TokenGuard {
  double glueAlong = 0.15;   // a line that starts within this many text heights of another's end continues it
  double glueOverlap = 0.3;  // … or overlaps it by less than this
  double glueAcross = 0.5;   // baselines this close (text heights) are one baseline, a subscript included
  double alignSizes = 0.3;   // labels this close across (text heights) stand on one grid row or column
  size_t gridRun = 3;        // this many single labels of one size in a row or column are grid labels
  double tableMargin = 1;    // text heights around a schedule table that still belong to it
  double sizeStep = 0.5;     // text sizes compared in steps of this many points
};

// Whether another line continues this one without a space, at its start and
// at its end (a subscript after an S, a word the drawing broke in two): the
// token at that end is a piece of a longer word.
std::pair<bool, bool> gluedEnds(const PageText& page, size_t i, const TokenGuard& g) {
  const TextLine& l = page.lines[i];
  const double rad = l.angle * 3.14159265358979323846 / 180;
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

// A bare number or a one- or two-letter mark (1, 12, A): such marks also
// number grid lines, keynotes and details, so they need the closest look.
bool bareMark(const std::string& mark) {
  static const Regex bare("^(\\d{1,4}|[A-Z]{1,2})$");
  return bare.test(mark);
}

long long sizeKey(double size, const TokenGuard& g) { return static_cast<long long>(roundWhole(size / g.sizeStep)); }

// The page's grid labels: single labels of one or two digits or letters in
// one size, three or more on one row or one column of the sheet (the bubbles
// of column lines 1, 2, 3 or A, B, C; a row of door numbers 101, 102, 103 is
// none). Answers the line indexes.
std::set<size_t> gridLabels(const PageText& page, const std::vector<UprightLine>& up, const TokenGuard& g) {
  static const Regex label("^(\\d{1,2}|[A-Z]{1,2})$");
  std::vector<size_t> labels;
  for (size_t i = 0; i < page.lines.size(); ++i)
    if (label.test(page.lines[i].text)) labels.push_back(i);
  std::set<size_t> grid;
  for (bool rows : {true, false}) {
    for (size_t a : labels) {
      std::vector<size_t> run;
      for (size_t b : labels) {
        const TextLine &la = page.lines[a], &lb = page.lines[b];
        if (sizeKey(la.size, g) != sizeKey(lb.size, g)) continue;
        double d = rows ? up[a].cy() - up[b].cy() : up[a].cx() - up[b].cx();
        if (std::fabs(d) < g.alignSizes * la.size) run.push_back(b);
      }
      if (run.size() >= g.gridRun) grid.insert(run.begin(), run.end());
    }
  }
  return grid;
}

// Whether line i of a plan sheet shows a mark that a schedule or a list names
// and no tag rule describes as a tag: alone on its line (a bare mark written
// bare, since 1. and 1) number notes), or a mark of letters and digits beside
// one word without digits (101A TYP.); never a length, never beside feet or
// inches, in a block with other lines (a room tag's number, a line of a
// note), in a legend, in a schedule table or among the sheet's grid labels.
bool showsNamedMark(const CountingSetup& setup, const PageText& page, size_t i, const TagTokens& tokens,
                    const std::string& key, LengthUnits units, std::optional<std::set<size_t>>& grid) {
  static const Regex feetOrInches("['\"]");
  const TokenGuard guard;
  const TextLine& line = page.lines[i];
  const auto& up = setup.upright[page.page];
  const bool bare = bareMark(key);
  const auto& words = tokens.cleaned;
  bool alone = words.size() == 1 && (!bare || bareMark(trim(line.text)));
  bool beside =
      words.size() == 2 && !bare &&
      (markKey(words[0]) == key ? words[1] : words[0]).find_first_of("0123456789") == std::string::npos;
  if (!(alone || beside) || feetOrInches.test(line.text) || isDimensionValue(line.text, units) ||
      setup.blockTextOf(page.page, i) != toUpper(line.text))
    return false;
  if (setup.filters.inLegend(page, boxOf(line)) || inScheduleTable(setup, page.page, up[i], guard.tableMargin * line.size)) return false;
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
  static const std::map<std::string, std::string> descs = {
      {"door", "Door"}, {"window", "Window"}, {"drainage", "Storm structure"}, {"signs", "Sign"}};
  std::map<std::string, MarkKind> out;
  for (const auto& r : setup.rows) {
    std::string key = markKey(r.mark);
    if (tagRuleOf(r.mark) || out.count(key)) continue;
    std::string cat = scheduledCategory(r);
    auto d = descs.find(cat);
    std::optional<double> q = r.quantity();
    out[key] = {cat, d == descs.end() ? "Opening" : d->second, cat == "drainage" || !q || *q <= 1};
  }
  // Where the set schedules doors (or windows), they are counted from the
  // schedule: a keynote that names a door there notes work at doors the
  // schedule already lists, and would count them twice.
  std::set<std::string> scheduled;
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

std::vector<TagHit> findTags(const CountingSetup& setup) {
  static const Regex reference("\\b(ASTM|AASHTO|ANSI|INDEX|FDOT|SECTION|SPEC|DETAIL|SHEET|SEE)\\b");
  const DimsReach reach;
  const TokenGuard guard;
  const std::map<std::string, MarkKind> namedOnly = namedOnlyMarks(setup);
  const std::set<std::string> namedSigns = namedSignCodes(setup.pages);
  std::vector<TagHit> hits;
  std::vector<std::pair<size_t, long long>> bare;  // hit index, size key: bare named marks
  for (const auto& page : setup.pages) {
    const auto& up = setup.upright[page.page];
    const Sheet* sheet = setup.sheetOf(page.page);
    const bool trade = sheet && tradeSheet(*sheet);
    const bool planSheet = showsPlan(page, sheet);
    const LengthUnits units = lengthUnitsOf(page);
    std::optional<std::set<size_t>> grid;  // found when first asked for
    const std::map<size_t, std::string> signLabels = signLabelsOf(page, sheet, setup.filters, namedSigns);
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& line = page.lines[i];
      if (setup.listLines.count({page.page, i})) continue;  // a list's own entry names, it places nothing
      TagTokens tokens = tagTokensOf(line.text);
      if (!tokens.readable) continue;
      if (auto c = signLabels.find(i); c != signLabels.end()) tokens.cleaned = {c->second};  // SC3 (CA) is one code
      // The sign reader judges the title band for its labels itself: a
      // post's labels may reach into it.
      if ((setup.filters.inTitleBand(page, boxOf(line)) && !signLabels.count(i)) || setup.filters.boiler(line))
        continue;
      // What the mark stands for, and whether a schedule or list names it
      // though no rule describes it; nullopt when it is no tag here.
      auto kindOf = [&](const std::string& mark) -> std::optional<std::pair<MarkKind, bool>> {
        if (const TagRule* rule = tagRuleOf(mark)) return std::pair{MarkKind{rule->cat, rule->desc, rule->unique}, false};
        if (auto c = signLabels.find(i); c != signLabels.end()) return std::pair{MarkKind{"signs", "Sign " + c->second}, false};
        if (!planSheet) return std::nullopt;
        const std::string key = markKey(mark);
        // A code that no rule describes is a mark only where the set names it
        // (V2 or FW2 alone, however it is drawn, may be a vent, a valve or a
        // floor drain).
        if (auto s = namedOnly.find(key); s != namedOnly.end())
          return showsNamedMark(setup, page, i, tokens, key, units, grid) ? std::optional{std::pair{s->second, true}}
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
          if (inScheduleRow(setup, page.page, line, up[i])) continue;
          // A whole token: not glued to the text before or after it, and not
          // written after words that do not say what it is (BOBRICK B-221).
          if (!glued) glued = gluedEnds(page, i, guard);
          if ((t == 0 && glued->first) || (t + 1 == tokens.cleaned.size() && glued->second)) continue;
          if (!leadsMark({tokens.cleaned.begin(), tokens.cleaned.begin() + static_cast<long>(t)}, kind)) continue;
          std::string context = setup.blockTextOf(page.page, i);
          if (reference.test(context)) continue;
          std::string dims;
          for (size_t j = 0; j < page.lines.size() && dims.empty(); ++j) {
            if (std::fabs(up[j].x - up[i].x) >= reach.across * line.size ||
                std::fabs(up[j].y - up[i].y) >= reach.up * line.size)
              continue;
            if (auto d = dimensionOf(page.lines[j].text)) dims = *d;
          }
          if (named && bareMark(markKey(mark))) bare.push_back({hits.size(), sizeKey(line.size, guard)});
          hits.push_back({mark, kind, makeLocation(page, setup.sheetOf(page.page), line), isExisting(context), dims,
                          page.page});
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

// Upper case, white space and hyphens removed, X as x: sizes compared as written.
std::string normaliseSize(const std::string& s) {
  std::string out;
  for (char c : removeSpace(toUpper(s)))
    if (c != '-') out += c == 'X' ? 'x' : c;
  return out;
}

std::string descriptionOf(const ScheduleRow* row, const std::string& fallback) {
  if (row && !row->cell("description").empty()) return row->cell("description");
  if (row && !row->cell("type").empty()) return row->cell("type");
  return fallback;
}

void addReason(TakeoffItem& item, const std::string& reason) {
  item.reason += (item.reason.empty() ? "" : "; ") + reason;
  item.status = "VERIFY";
}

Conflict conflict(std::string kind, std::string attribute, std::string subject, std::string severity,
                  std::vector<ConflictValue> values, std::string headline, std::string why, std::string delta) {
  return Conflict{std::move(kind), std::move(attribute), std::move(subject),  std::move(values), std::move(headline),
                  std::move(why),  std::move(delta),     std::move(severity), std::nullopt};
}

void appendOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

// What one schedule row or list entry says a mark is.
struct MarkMeaning {
  std::string mark, size, description, category, where;  // where: the schedule or list and its sheet
  Location loc;
};

std::string plainWords(const std::string& s) {
  std::string out;
  for (char32_t c : toUtf32(toUpper(s))) appendUtf8(out, isAsciiWord(c) || c > 0x7F ? c : U' ');
  return squish(out);
}

// Every meaning the set gives each mark, by markKey, in schedule then list
// order; a row read twice (a table under two titles) counts once.
std::map<std::string, std::vector<MarkMeaning>> meaningsOf(const CountingSetup& setup) {
  std::map<std::string, std::vector<MarkMeaning>> out;
  std::set<std::tuple<std::string, int, long long>> seen;  // key, page, row band
  for (const auto& r : setup.rows) {
    std::string key = markKey(r.mark);
    if (!seen.insert({key, r.loc.page, static_cast<long long>(roundWhole(r.uy))}).second) continue;
    out[key].push_back({r.mark, r.size(), descriptionOf(&r, ""), scheduledCategory(r), r.schedule + " on " + r.sheet,
                        r.loc});
  }
  for (const auto& m : setup.listed)
    out[markKey(m.mark)].push_back({m.mark, "", "", m.category, m.heading + " on " + m.loc.sheet, m.loc});
  return out;
}

// One mark for two things: a mark that the set's schedules give two sizes,
// that two schedules describe differently (within one schedule a column of
// rooms or locations may read as its description), or that one schedule or
// list makes a door and another a window. Door 1 and window 1 of two
// schedules numbered apart are no such thing: a bare number or letter is
// compared only among the schedules of one category.
void oneMarkTwoThings(const CountingSetup& setup, Counting& out) {
  for (const auto& entry : meaningsOf(setup)) {
    // Named, not bound: the lambdas below capture them.
    const std::string& key = entry.first;
    const auto& meanings = entry.second;
    const bool bare = bareMark(key);
    // The first two meanings that give the field differently; `apart`: only
    // of two different schedules or lists.
    auto firstDiffering = [&](auto&& field,
                              bool apart = false) -> std::optional<std::pair<const MarkMeaning*, const MarkMeaning*>> {
      for (size_t a = 0; a < meanings.size(); ++a)
        for (size_t b = a + 1; b < meanings.size(); ++b) {
          if (apart && meanings[a].where == meanings[b].where) continue;
          if (bare && meanings[a].category != meanings[b].category) continue;
          std::string x = field(meanings[a]), y = field(meanings[b]);
          if (!x.empty() && !y.empty() && x != y) return std::pair{&meanings[a], &meanings[b]};
        }
      return std::nullopt;
    };
    const std::string& mark = meanings.front().mark;
    // The conflict of two meanings, each value the field compared and shown
    // with where it stands.
    auto report = [&](const std::pair<const MarkMeaning*, const MarkMeaning*>& d, const char* attribute,
                      const char* severity, auto&& value, auto&& shown, std::string headline, const char* why,
                      const char* delta) {
      std::vector<ConflictValue> values;
      for (const MarkMeaning* m : {d.first, d.second})
        values.push_back({value(*m), shown(*m) + " (" + m->where + ")", {m->loc}});
      out.conflicts.push_back(
          conflict("cross-sheet", attribute, mark, severity, std::move(values), std::move(headline), why, delta));
    };
    auto size = [](const MarkMeaning& m) { return normaliseSize(m.size); };
    auto category = [](const MarkMeaning& m) { return m.category == "door" || m.category == "window" ? m.category : ""; };
    auto words = [](const MarkMeaning& m) { return plainWords(m.description); };
    if (auto d = firstDiffering(size)) {
      report(*d, "Dimensions", "high", size, [](const MarkMeaning& m) { return m.size; },
             mark + " is scheduled both as " + d->first->size + " and as " + d->second->size,
             "One mark, two sizes: whichever is ordered, the other opening gets the wrong unit.", "sizes differ");
    }
    if (auto d = firstDiffering(category); d && !bare) {
      report(*d, "Mark", "high", category, [&](const MarkMeaning& m) { return mark + " is a " + m.category; },
             mark + " is a " + d->first->category + " in one place and a " + d->second->category + " in another",
             "One mark for two things: one of them is priced as the other, or not at all.", "door or window");
    } else if (auto e = firstDiffering(words, true)) {
      report(*e, "Description", "medium", words, [](const MarkMeaning& m) { return m.description; },
             mark + " is scheduled both as " + e->first->description + " and as " + e->second->description,
             "One mark, two descriptions: check which one the plans mean before it is priced.", "descriptions differ");
    }
  }
}

}  // namespace

void countTags(const CountingSetup& setup, Counting& out) {
  std::vector<TagHit> hits = findTags(setup);
  std::map<std::string, PlanNote> notes = findPlanNotes(setup);

  // Marks are compared by markKey: the plan's 01 is the schedule's 1.
  std::map<std::string, const ScheduleRow*> entry;
  std::set<std::string> scheduledCats;
  for (const auto& r : setup.rows) {
    entry.emplace(markKey(r.mark), &r);
    if (const TagRule* rule = tagRuleOf(r.mark)) scheduledCats.insert(rule->cat);
  }
  std::map<std::string, const ListedMark*> listedAs;
  for (const auto& m : setup.listed) listedAs.emplace(markKey(m.mark), &m);

  std::vector<std::string> keys;
  std::map<std::string, std::vector<const TagHit*>> byMark;
  for (const auto& h : hits) {
    std::string key = markKey(h.mark);
    if (!byMark.count(key)) keys.push_back(key);
    byMark[key].push_back(&h);
  }

  for (const auto& key : keys) {
    const auto& mh = byMark[key];
    const std::string& mark = mh.front()->mark;
    const MarkKind& rule = mh.front()->kind;
    auto e = entry.find(key);
    const ScheduleRow* row = e == entry.end() ? nullptr : e->second;

    std::vector<int> pages;  // in order of first hit
    std::map<int, int> perPage;
    for (const TagHit* h : mh) {
      if (!perPage[h->page]++) pages.push_back(h->page);
    }
    std::optional<double> q = row ? row->quantity() : std::nullopt;
    bool manyOnOnePage = false;
    for (const auto& [p, k] : perPage) manyOnOnePage = manyOnOnePage || k > 1;
    bool perPlacement = !rule.unique && (q || manyOnOnePage || rule.cat == "signs");

    TakeoffItem item;
    std::vector<std::string> reasons;
    double c = 1;
    if (!perPlacement) {
      if (pages.size() > 1) item.note = "same mark shown on " + std::to_string(pages.size()) + " sheets — counted once";
    } else if (rule.cat == "signs") {
      std::vector<Location> placed;
      for (const TagHit* h : mh) placed.push_back(h->loc);
      SignCount s = countSignPlacements(placed, setup.sheets);
      c = s.count;
      if (!s.reason.empty()) reasons.push_back(s.reason);
      if (!s.note.empty()) item.note = s.note;
    } else {
      int onFloor = 0;
      bool anyFloor = false;
      int most = 0;
      for (int p : pages) {
        const Sheet* s = setup.sheetOf(p);
        if (s && sheetKind(s->title) == "floor") {
          anyFloor = true;
          onFloor += perPage[p];
        }
        most = std::max(most, perPage[p]);
      }
      if (anyFloor) {
        c = onFloor;
      } else {
        c = most;
        if (pages.size() > 1)
          reasons.push_back("shown on " + std::to_string(pages.size()) +
                            " sheets; counted on the sheet with the most placements");
      }
    }
    bool existing = true;
    for (const TagHit* h : mh) existing = existing && h->existing;

    std::string planDims;
    std::vector<Location> planDimLocs;
    if (auto n = notes.find(key); n != notes.end()) {
      planDims = n->second.dims;
      planDimLocs.push_back(n->second.loc);
    } else {
      for (const TagHit* h : mh) {
        if (h->dims.empty()) continue;
        if (planDims.empty()) planDims = h->dims;
        planDimLocs.push_back(h->loc);
      }
    }
    std::string dimensions = row ? row->size() : "";
    if (dimensions.empty()) dimensions = planDims;

    std::string cat = rule.cat;
    if (isBuildingCategory(rule.cat) && dimensions.empty())
      reasons.push_back("no dimensions found in a schedule or beside the tag");
    if (q && *q != c) reasons.push_back("schedule says " + num(*q) + ", plans show " + num(c));
    if (!row && scheduledCats.count(rule.cat)) reasons.push_back("mark is not in the schedule");
    if (!setup.buildingSheets && isBuildingCategory(rule.cat)) {
      cat = "other";
      reasons.push_back(
          "read as a mark but this set has no building sheets — it is most likely a detail reference; check the sheet");
    }

    item.key = item.mark = mark;
    item.category = existing ? "reference" : cat;
    auto l = listedAs.find(key);
    const std::string& desc = l == listedAs.end() ? rule.desc : l->second->description;
    item.description = descriptionOf(row, desc + (existing ? " (existing)" : ""));
    item.dimensions = dimensions;
    item.spec = row ? row->spec() : "";
    item.quantity = c;
    item.quantityKnown = true;
    item.work = "new";
    item.unit = "EA";
    std::vector<Location> locs;
    for (const TagHit* h : mh) {
      appendOnce(item.sheets, h->loc.sheet);
      locs.push_back(h->loc);
    }
    item.locs = locs;
    for (const auto& r : reasons) addReason(item, r);
    if (!item.note) item.note = "";
    item.source = row ? "schedule" : "tag";
    item.existing = existing;
    out.items.push_back(item);

    if (q && *q != c) {
      double d = std::fabs(*q - c);
      out.conflicts.push_back(conflict(
          "schedule-vs-plan", "Quantity", mark, "high",
          {{num(*q), num(*q) + " in the schedule", {row->loc}}, {num(c), num(c) + " placed on the plans", locs}},
          mark + ": the schedule calls for " + num(*q) + " but the plans show " + num(c),
          "Order off the schedule and you are " + num(d) + (d == 1 ? " unit " : " units ") +
              (*q > c ? "over" : "short") + " — material, labour and lead time on every one.",
          "count " + num(*q) + " vs " + num(c)));
    }
    if (!row && scheduledCats.count(rule.cat) && !existing) {
      out.conflicts.push_back(conflict(
          "missing-from-schedule", "Schedule entry", mark, "high", {{"plan", mark + " placed on the plans", locs}},
          mark + " is on the plans but not in the schedule — no size, no spec",
          "An opening with no schedule entry has no size or glazing to price. It is either left out of the bid or "
          "priced on a guess.",
          num(c) + " unscheduled"));
    }
    if (row && !row->size().empty() && !planDims.empty() && normaliseSize(row->size()) != normaliseSize(planDims)) {
      out.conflicts.push_back(conflict(
          "cross-sheet", "Dimensions", mark, "high",
          {{normaliseSize(row->size()), row->size() + " (schedule)", {row->loc}},
           {normaliseSize(planDims), planDims + " (plan note)", planDimLocs}},
          mark + " is " + row->size() + " in the schedule but " + planDims + " on the plan",
          "Glass and frames are ordered to size. The wrong size is a remake, not an adjustment.", "sizes differ"));
    }
  }

  std::set<std::pair<std::string, std::string>> placedSchedules;  // sheet, title of a schedule with a placed mark
  for (const auto& r : setup.rows)
    if (byMark.count(markKey(r.mark))) placedSchedules.insert({r.sheet, r.schedule});
  for (const auto& r : setup.rows) {
    const TagRule* rule = tagRuleOf(r.mark);
    std::optional<double> q = r.quantity();
    if (!byMark.count(markKey(r.mark))) {
      TakeoffItem item;
      item.key = item.mark = r.mark;
      item.category = scheduledCategory(r);
      item.description = descriptionOf(&r, rule ? rule->desc : "Scheduled item");
      item.dimensions = r.size();
      item.spec = r.spec();
      item.quantity = q.value_or(1);
      item.quantityKnown = q.has_value();
      item.unit = "EA";
      item.sheets = {r.sheet};
      item.locs = {r.loc};
      addReason(item, "in the schedule but not found on any plan sheet");
      if (!q) item.reason += "; schedule gives no quantity — 1 assumed";
      item.source = "schedule";
      out.items.push_back(std::move(item));

      // A schedule none of whose marks any plan shows has its plans outside
      // the set (a schedule sheet on its own) or in a form not read: its rows
      // stay to verify, but they are no disagreement between sheets.
      if (placedSchedules.count({r.sheet, r.schedule}))
        out.conflicts.push_back(conflict(
            "not-on-plans", "Plan placement", r.mark, "medium", {{"schedule", r.mark + " in " + r.schedule, {r.loc}}},
            r.mark + " is scheduled but never placed on a plan sheet",
            "Either the schedule carries an item that was deleted, or a plan is missing a tag. One of them is a "
            "pricing error.",
            q ? num(*q) + " scheduled, 0 placed" : "0 placed"));
    }
    if (!r.hasSize() && isBuildingCategory(scheduledCategory(r))) {
      out.conflicts.push_back(conflict("missing-dimension", "Dimensions", r.mark, "medium",
                                       {{"missing", r.mark + " has no width/height in " + r.schedule, {r.loc}}},
                                       r.mark + " has no dimensions in the schedule",
                                       "Nothing to price or order against until the architect gives a size.",
                                       "size missing"));
      const std::string reason = "schedule row has no size";
      for (auto& item : out.items) {
        if (markKey(item.key) != markKey(r.mark)) continue;
        if (item.reason.find("dimensions") == std::string::npos && item.reason.find(reason) == std::string::npos)
          addReason(item, reason);
        break;
      }
    }
  }
  oneMarkTwoThings(setup, out);
}

}  // namespace engine
