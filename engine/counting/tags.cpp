// One row per mark read on the plans, reconciled against its schedule
// entry, the rows of scheduled marks no plan shows, and the schedule
// conflicts.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "engine/counting/dimensions.h"
#include "engine/counting/mark_meanings.h"
#include "engine/counting/opening_labels.h"
#include "engine/counting/rules.h"
#include "engine/counting/setup.h"
#include "engine/counting/sign_codes.h"
#include "engine/counting/tag_hits.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

std::string num(double v) { return jsNumber(v); }

std::string descriptionOf(const ScheduleRow* row, const std::string& fallback) {
  return row && !row->description().empty() ? row->description() : fallback;
}

void addReason(TakeoffItem& item, const std::string& reason) {
  item.reason += (item.reason.empty() ? "" : "; ") + reason;
  item.status = ItemStatus::verify;
}

void appendOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

// A mark's hits of one category, in order of its first hit.
struct MarkGroup {
  std::string key;  // markKey
  CategoryKey cat = CategoryKey::other;
  std::vector<const TagHit*> hits;
};

// The schedule's rows by markKey; a mark's entry is its first row of the
// hits' category, else its first row.
class ScheduleEntries {
 public:
  explicit ScheduleEntries(const std::vector<ScheduleRow>& rows) {
    for (const auto& r : rows) byKey_[markKey(r.mark)].push_back(&r);
  }
  const ScheduleRow* of(const std::string& key, CategoryKey cat) const {
    auto it = byKey_.find(key);
    if (it == byKey_.end()) return nullptr;
    for (const ScheduleRow* r : it->second)
      if (scheduledCategory(*r) == cat) return r;
    return it->second.front();
  }

 private:
  std::map<std::string, std::vector<const ScheduleRow*>> byKey_;
};

// The plan sheets: those the view of whose title (or, untitled, of whose
// views) is a floor plan. Tags there are placements; elevations and sections
// show the same openings again.
bool onPlan(const CountingSetup& setup, int page) {
  const Sheet* s = setup.sheetOf(page);
  return s && s->sheetClass.view == SheetView::floor;
}

// The width a plan's labelled figure gives against the schedule's: none
// when they agree, or either is not a length of one system.
std::optional<Conflict> widthAgainstSchedule(const std::string& mark, const ScheduleRow& row,
                                             const std::vector<const LabelledWidth*>& widths) {
  const std::string scheduled = row.cell("width").empty() ? widthOfSize(row.size()) : row.cell("width");
  auto s = writtenLength(scheduled);
  if (!s) return std::nullopt;
  const LabelledWidth* first = nullptr;
  std::vector<Location> locs;
  for (const LabelledWidth* w : widths) {
    auto p = writtenLength(w->figure);
    if (!p || p->metric != s->metric || p->value == s->value) continue;
    if (!first) first = w;
    if (w->figure == first->figure) locs.push_back(w->loc);
  }
  if (!first) return std::nullopt;
  // Medium, not high as two sizes in the schedules are: a dimension string
  // may measure the rough or the structural opening, not the unit.
  return conflict(
      "cross-sheet", "Dimensions", mark, "medium",
      {{num(s->value), scheduled + " wide (schedule)", {row.loc}},
       {num(writtenLength(first->figure)->value), first->figure + " " + first->label + " (plan dimension)", locs}},
      mark + " is " + scheduled + " wide in the schedule but the plan dimensions it " + first->figure + " (" +
          first->loc.sheet + ")",
      "Glass and frames are ordered to size. The wrong size is a remake, not an adjustment.", "widths differ");
}

// How the opening works by its schedule row and by the call-outs at its
// tags: the first two that name no operation in common (the schedule's
// first), or none.
std::optional<Conflict> operationAgainstSchedule(const std::string& mark, const ScheduleRow* row,
                                                 const std::vector<const OperationLabel*>& labels) {
  struct Said {
    std::set<std::string> ops;
    std::string text, where;
    Location loc;
  };
  std::vector<Said> said;
  if (row) {
    Said s{{}, "", "schedule", row->loc};
    for (const auto& [name, text] : row->cells) {
      if (name == "mark") continue;
      std::set<std::string> ops = operationsNamed(text);
      if (!ops.empty() && s.text.empty()) s.text = text;
      s.ops.insert(ops.begin(), ops.end());
    }
    if (!s.ops.empty()) said.push_back(std::move(s));
  }
  for (const OperationLabel* l : labels)
    said.push_back({l->operations, l->text, "plan label on " + l->loc.sheet, l->loc});
  auto joined = [](const std::set<std::string>& ops) {
    std::string out;
    for (const auto& o : ops) out += (out.empty() ? "" : " or ") + o;
    return out;
  };
  for (size_t a = 0; a < said.size(); ++a)
    for (size_t b = a + 1; b < said.size(); ++b) {
      bool shared = false;
      for (const auto& o : said[a].ops) shared = shared || said[b].ops.count(o);
      if (shared) continue;
      const Said &x = said[a], &y = said[b];
      const std::string how = x.where == "schedule" ? "its schedule row says " : "it is labelled ";
      return conflict("cross-sheet", "Operation", mark, "medium",
                      {{joined(x.ops), x.text + " (" + x.where + ")", {x.loc}},
                       {joined(y.ops), y.text + " (" + y.where + ")", {y.loc}}},
                      mark + " is labelled " + y.text + " on " + y.loc.sheet + " but " + how + x.text,
                      "The plans name two different ways for one opening to work: different units, hardware and price. "
                      "Confirm which is meant before it is priced.",
                      joined(x.ops) + " vs " + joined(y.ops));
    }
  return std::nullopt;
}

}  // namespace

void countTags(const CountingSetup& setup, Counting& out) {
  std::vector<TagHit> hits = findTags(setup);
  std::map<std::string, PlanNote> notes = findPlanNotes(setup);

  // Marks are compared by markKey: the plan's 01 is the schedule's 1. A
  // mark that the set's schedule lists is what the schedule makes it (a
  // Revit CW15 in a window schedule is a casement window, not a curtain
  // wall); the same number may be a window and a door both.
  const ScheduleEntries entries(setup.rows);
  std::set<CategoryKey> scheduledCats;
  for (const auto& r : setup.rows) scheduledCats.insert(scheduledCategory(r));
  std::map<std::string, const ListedMark*> listedAs;
  for (const auto& m : setup.listed) listedAs.emplace(markKey(m.mark), &m);

  std::vector<MarkGroup> groups;
  for (auto& h : hits) {
    std::string key = markKey(h.mark);
    if (const ScheduleRow* r = entries.of(key, h.kind.cat)) {
      CategoryKey listed = scheduledCategory(*r);
      if (isBuildingCategory(listed) && isBuildingCategory(h.kind.cat)) h.kind.cat = listed;
    }
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const MarkGroup& m) { return m.key == key && m.cat == h.kind.cat; });
    if (g == groups.end()) g = groups.insert(groups.end(), MarkGroup{key, h.kind.cat, {}});
    g->hits.push_back(&h);
  }
  const std::vector<OpeningLabels> labels = openingLabelsOf(setup, hits);
  std::set<std::pair<std::string, CategoryKey>> widthOnPlan;  // marks a labelled figure dimensions
  auto placed = [&](const ScheduleRow& r) {
    const std::string key = markKey(r.mark);
    const CategoryKey cat = scheduledCategory(r);
    return std::any_of(groups.begin(), groups.end(),
                       [&](const MarkGroup& g) { return g.key == key && (g.cat == cat || !isBuildingCategory(cat)); });
  };

  for (const auto& group : groups) {
    const auto& mh = group.hits;
    const std::string& key = group.key;
    const std::string& mark = mh.front()->mark;
    const MarkKind& rule = mh.front()->kind;
    const ScheduleRow* row = entries.of(key, group.cat);
    if (row && scheduledCategory(*row) != group.cat && isBuildingCategory(group.cat)) row = nullptr;

    std::vector<int> pages;  // in order of first hit
    std::map<int, int> perPage;
    for (const TagHit* h : mh) {
      if (!perPage[h->page]++) pages.push_back(h->page);
    }
    // Assigned rather than chosen by ?: with nullopt, which GCC 12 takes for
    // read uninitialised where `disagree` holds (its bug 80635).
    std::optional<double> q;
    if (row) q = row->quantity();
    bool manyOnOnePage = false;
    for (const auto& [p, k] : perPage) manyOnOnePage = manyOnOnePage || k > 1;
    bool perPlacement = !rule.unique && (q || manyOnOnePage || rule.cat == CategoryKey::signs);

    TakeoffItem item;
    std::vector<std::string> reasons;
    double c = 1;
    int onPlans = 0, elsewhere = 0, most = 0;
    std::vector<std::string> planSheets;
    for (int p : pages) {
      if (onPlan(setup, p)) {
        onPlans += perPage[p];
        appendOnce(planSheets, setup.labelOf(p));
      } else {
        elsewhere += perPage[p];
      }
      most = std::max(most, perPage[p]);
    }
    bool compare = false;  // the schedule's count against the placements
    if (!perPlacement) {
      if (pages.size() > 1) item.note = "same mark shown on " + std::to_string(pages.size()) + " sheets — counted once";
    } else if (rule.cat == CategoryKey::signs) {
      std::vector<Location> placed;
      for (const TagHit* h : mh) placed.push_back(h->loc);
      SignCount s = countSignPlacements(placed, setup.sheets);
      c = s.count;
      if (!s.reason.empty()) reasons.push_back(s.reason);
      if (!s.note.empty()) item.note = s.note;
    } else if (onPlans > 0) {
      c = onPlans;
      compare = true;
    } else if (q) {
      // Elevations and sections repeat the plans' tags: with no placement on
      // a plan, the schedule's own count is the quantity.
      c = *q;
      item.note = "tagged only on elevations or sections, which repeat the plans' tags: the schedule's count stands";
    } else {
      c = most;
      if (pages.size() > 1)
        reasons.push_back("shown on " + std::to_string(pages.size()) +
                          " sheets; counted on the sheet with the most placements");
    }
    // A window may stand above the plan's cut (a transom, a gable): fewer on
    // the plans than the schedule counts is no disagreement where the
    // elevations show them all. A door stands on a floor every plan cuts.
    if (compare && q && *q > c && group.cat == CategoryKey::window && elsewhere >= *q) {
      item.note = "the plans show " + num(c) + "; the elevations show all " + num(*q) +
                  ", some above the plans' cut: the schedule's count stands";
      c = *q;
    }
    const bool disagree = compare && q && *q != c;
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
    // What the plan writes with the opening's tags: the width a labelled
    // figure of its dimension string gives, the operations its call-outs name.
    std::vector<const LabelledWidth*> widths;
    std::vector<const OperationLabel*> operations;
    for (const TagHit* h : mh) {
      const OpeningLabels& l = labels[static_cast<size_t>(h - hits.data())];
      if (l.width) widths.push_back(&*l.width);
      for (const auto& o : l.operations) operations.push_back(&o);
    }
    if (!widths.empty()) widthOnPlan.insert({key, group.cat});
    std::string dimensions = row ? row->size() : "";
    if (dimensions.empty()) dimensions = planDims;
    if (dimensions.empty() && !widths.empty()) dimensions = widths.front()->figure + " wide";

    CategoryKey cat = group.cat;
    if (!rule.reason.empty()) reasons.push_back(rule.reason);
    if (isBuildingCategory(cat) && dimensions.empty())
      reasons.push_back("no dimensions found in a schedule or beside the tag");
    if (disagree) reasons.push_back("schedule says " + num(*q) + ", plans show " + num(c));
    if (!row && scheduledCats.count(cat)) reasons.push_back("mark is not in the schedule");
    if (!setup.buildingSheets && isBuildingCategory(cat)) {
      cat = CategoryKey::other;
      reasons.push_back(
          "read as a mark but this set has no building sheets — it is most likely a detail reference; check the sheet");
    }

    item.key = item.mark = mark;
    item.category = existing ? CategoryKey::reference : cat;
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
    item.source = row ? ItemSource::schedule : ItemSource::tag;
    item.existing = existing;
    out.items.push_back(item);

    if (disagree) {
      double d = std::fabs(*q - c);
      std::string where;
      for (const auto& sheet : planSheets) where += (where.empty() ? " (" : ", ") + sheet;
      if (!where.empty()) where += ")";
      // The count compared is the plans' own: the elevations' tags repeat them.
      std::vector<Location> placedOnPlans;
      for (const TagHit* h : mh)
        if (onPlan(setup, h->page)) placedOnPlans.push_back(h->loc);
      out.conflicts.push_back(conflict("schedule-vs-plan", "Quantity", mark, "high",
                                       {{num(*q), num(*q) + " in the schedule", {row->loc}},
                                        {num(c), num(c) + " placed on the plans" + where, placedOnPlans}},
                                       mark + ": the schedule calls for " + num(*q) + " but the plans show " + num(c),
                                       "Order off the schedule and you are " + num(d) +
                                           (d == 1 ? " unit " : " units ") + (*q > c ? "over" : "short") +
                                           " — material, labour and lead time on every one.",
                                       "count " + num(*q) + " vs " + num(c)));
    }
    if (!row && scheduledCats.count(cat) && !existing) {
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
    } else if (row) {
      if (auto c = widthAgainstSchedule(mark, *row, widths)) out.conflicts.push_back(std::move(*c));
    }
    if (auto c = operationAgainstSchedule(mark, row, operations)) out.conflicts.push_back(std::move(*c));
  }

  // Where the set holds no plan at all (a schedule sheet alone), the
  // schedule's count is the quantity: there is nothing to count it against.
  const bool plans =
      std::any_of(setup.sheets.begin(), setup.sheets.end(), [](const Sheet& s) { return s.sheetClass.showsPlan; });
  std::set<std::pair<std::string, std::string>> placedSchedules;  // sheet, title of a schedule with a placed mark
  for (const auto& r : setup.rows)
    if (placed(r)) placedSchedules.insert({r.sheet, r.schedule});
  // One row per mark of a schedule: rows of one mark (an entry door and its
  // sidelight both numbered 01) add up.
  std::map<std::tuple<std::string, CategoryKey, std::string>, size_t> unplacedRow;  // key, category, schedule
  for (const auto& r : setup.rows) {
    const TagRule* rule = tagRuleOf(r.mark);
    std::optional<double> q = r.quantity();
    const CategoryKey cat = scheduledCategory(r);
    if (!placed(r)) {
      auto [at, first] = unplacedRow.try_emplace({markKey(r.mark), cat, r.schedule}, out.items.size());
      if (!first) {
        TakeoffItem& item = out.items[at->second];
        item.quantity += q.value_or(1);
        item.quantityKnown = item.quantityKnown && q.has_value();
        item.locs.push_back(r.loc);
        appendOnce(item.sheets, r.sheet);
        continue;
      }
      TakeoffItem item;
      item.key = item.mark = r.mark;
      item.category = cat;
      item.description = descriptionOf(&r, rule ? rule->desc : "Scheduled item");
      item.dimensions = r.size();
      item.spec = r.spec();
      item.quantity = q.value_or(1);
      item.quantityKnown = q.has_value();
      item.unit = "EA";
      item.sheets = {r.sheet};
      item.locs = {r.loc};
      addReason(item, plans ? "in the schedule but not found on any plan sheet"
                            : "the set holds no plan to count it on: the schedule's count stands");
      if (!q) item.reason += "; schedule gives no quantity — 1 assumed";
      item.source = ItemSource::schedule;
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
    if (!r.hasSize() && isBuildingCategory(cat)) {
      // Where the plan's dimension string gives the width, the size is on
      // the drawings: the row stays to verify, but nothing is missing.
      if (!widthOnPlan.count({markKey(r.mark), cat}))
        out.conflicts.push_back(conflict("missing-dimension", "Dimensions", r.mark, "medium",
                                         {{"missing", r.mark + " has no width/height in " + r.schedule, {r.loc}}},
                                         r.mark + " has no dimensions in the schedule",
                                         "Nothing to price or order against until the architect gives a size.",
                                         "size missing"));
      const std::string reason = "schedule row has no size";
      for (auto& item : out.items) {
        if (markKey(item.key) != markKey(r.mark) || item.category != cat) continue;
        if (item.reason.find("dimensions") == std::string::npos && item.reason.find(reason) == std::string::npos)
          addReason(item, reason);
        break;
      }
    }
  }
  oneMarkTwoThings(setup, out);
}

}  // namespace engine
