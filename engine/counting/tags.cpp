// Tags on the plans, plan notes that give a mark's size, one row per mark
// reconciled against its schedule entry, and the schedule conflicts.
#include <algorithm>
#include <cmath>
#include <set>
#include <map>
#include <optional>

#include "engine/counting/rules.h"
#include "engine/counting/setup.h"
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

struct TagHit {
  std::string mark;
  const TagRule* rule = nullptr;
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

bool inScheduleRow(const CountingSetup& setup, int page, const TextLine& line, const UprightLine& u) {
  if (setup.rowBands.count({page, static_cast<long long>(roundWhole(u.cy()))})) return true;
  for (const auto& r : setup.rows) {
    if (r.loc.page != page) continue;
    if (std::fabs(r.uy - u.cy()) < line.size && u.x0 >= r.ux0 - 2 && u.x1 <= r.ux1 + 2) return true;
  }
  return false;
}

std::vector<TagHit> findTags(const CountingSetup& setup) {
  static const Regex reference("\\b(ASTM|AASHTO|ANSI|INDEX|FDOT|SECTION|SPEC|DETAIL|SHEET|SEE)\\b");
  const DimsReach reach;
  std::vector<TagHit> hits;
  for (const auto& page : setup.pages) {
    const auto& up = setup.upright[page.page];
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& line = page.lines[i];
      TagTokens tokens = tagTokensOf(line.text);
      if (!tokens.readable) continue;
      if (setup.filters.inTitleBand(page, boxOf(line)) || setup.filters.boiler(line)) continue;
      for (const auto& token : tokens.cleaned) {
        if (token.empty() || setup.sheetNumbers.count(token)) continue;
        const TagRule* rule = tagRuleOf(token);
        if (!rule || inScheduleRow(setup, page.page, line, up[i])) continue;
        std::string context = setup.blockTextOf(page.page, i);
        if (reference.test(context)) continue;
        std::string dims;
        for (size_t j = 0; j < page.lines.size() && dims.empty(); ++j) {
          if (std::fabs(up[j].x - up[i].x) >= reach.across * line.size ||
              std::fabs(up[j].y - up[i].y) >= reach.up * line.size)
            continue;
          if (auto d = dimensionOf(page.lines[j].text)) dims = *d;
        }
        hits.push_back({normaliseMark(token), rule, makeLocation(page, setup.sheetOf(page.page), line),
                        isExisting(context), dims, page.page});
      }
    }
  }
  return hits;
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
      notes[normaliseMark(m->group(1))] = {*dims, makeLocation(page, setup.sheetOf(page.page), line)};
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

void appendOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

}  // namespace

void countTags(const CountingSetup& setup, Counting& out) {
  std::vector<TagHit> hits = findTags(setup);
  std::map<std::string, PlanNote> notes = findPlanNotes(setup);

  std::map<std::string, const ScheduleRow*> entry;
  std::set<std::string> scheduledCats;
  for (const auto& r : setup.rows) {
    entry.emplace(r.mark, &r);
    if (const TagRule* rule = tagRuleOf(r.mark)) scheduledCats.insert(rule->cat);
  }

  std::vector<std::string> marks;
  std::map<std::string, std::vector<const TagHit*>> byMark;
  for (const auto& h : hits) {
    if (!byMark.count(h.mark)) marks.push_back(h.mark);
    byMark[h.mark].push_back(&h);
  }

  for (const auto& mark : marks) {
    const auto& mh = byMark[mark];
    const TagRule* rule = mh.front()->rule;
    auto e = entry.find(mark);
    const ScheduleRow* row = e == entry.end() ? nullptr : e->second;

    std::vector<int> pages;  // in order of first hit
    std::map<int, int> perPage;
    for (const TagHit* h : mh) {
      if (!perPage[h->page]++) pages.push_back(h->page);
    }
    std::optional<double> q = row ? row->quantity() : std::nullopt;
    bool manyOnOnePage = false;
    for (const auto& [p, k] : perPage) manyOnOnePage = manyOnOnePage || k > 1;
    bool perPlacement = !rule->unique && (q || manyOnOnePage || rule->cat == "signs");

    TakeoffItem item;
    std::vector<std::string> reasons;
    double c = 1;
    if (!perPlacement) {
      if (pages.size() > 1) item.note = "same mark shown on " + std::to_string(pages.size()) + " sheets — counted once";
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
    if (auto n = notes.find(mark); n != notes.end()) {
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

    std::string cat = rule->cat;
    if (isBuildingCategory(rule->cat) && dimensions.empty())
      reasons.push_back("no dimensions found in a schedule or beside the tag");
    if (q && *q != c) reasons.push_back("schedule says " + num(*q) + ", plans show " + num(c));
    if (!row && scheduledCats.count(rule->cat)) reasons.push_back("mark is not in the schedule");
    if (!setup.buildingSheets && isBuildingCategory(rule->cat)) {
      cat = "other";
      reasons.push_back(
          "read as a mark but this set has no building sheets — it is most likely a detail reference; check the sheet");
    }

    item.key = item.mark = mark;
    item.category = existing ? "reference" : cat;
    item.description = descriptionOf(row, rule->desc + (existing ? " (existing)" : ""));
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
      Conflict k;
      k.kind = "schedule-vs-plan";
      k.attribute = "Quantity";
      k.subject = mark;
      k.severity = "high";
      k.values = {{num(*q), num(*q) + " in the schedule", {row->loc}}, {num(c), num(c) + " placed on the plans", locs}};
      k.headline = mark + ": the schedule calls for " + num(*q) + " but the plans show " + num(c);
      k.why = "Order off the schedule and you are " + num(d) + (d == 1 ? " unit " : " units ") +
              (*q > c ? "over" : "short") + " — material, labour and lead time on every one.";
      k.delta = "count " + num(*q) + " vs " + num(c);
      out.conflicts.push_back(std::move(k));
    }
    if (!row && scheduledCats.count(rule->cat) && !existing) {
      Conflict k;
      k.kind = "missing-from-schedule";
      k.attribute = "Schedule entry";
      k.subject = mark;
      k.severity = "high";
      k.values = {{"plan", mark + " placed on the plans", locs}};
      k.headline = mark + " is on the plans but not in the schedule — no size, no spec";
      k.why = "An opening with no schedule entry has no size or glazing to price. It is either left out of the bid or "
              "priced on a guess.";
      k.delta = num(c) + " unscheduled";
      out.conflicts.push_back(std::move(k));
    }
    if (row && !row->size().empty() && !planDims.empty() && normaliseSize(row->size()) != normaliseSize(planDims)) {
      Conflict k;
      k.kind = "cross-sheet";
      k.attribute = "Dimensions";
      k.subject = mark;
      k.severity = "high";
      k.values = {{normaliseSize(row->size()), row->size() + " (schedule)", {row->loc}},
                  {normaliseSize(planDims), planDims + " (plan note)", planDimLocs}};
      k.headline = mark + " is " + row->size() + " in the schedule but " + planDims + " on the plan";
      k.why = "Glass and frames are ordered to size. The wrong size is a remake, not an adjustment.";
      k.delta = "sizes differ";
      out.conflicts.push_back(std::move(k));
    }
  }

  for (const auto& r : setup.rows) {
    const TagRule* rule = tagRuleOf(r.mark);
    std::optional<double> q = r.quantity();
    if (!byMark.count(r.mark)) {
      TakeoffItem item;
      item.key = item.mark = r.mark;
      item.category = rule ? rule->cat : "opening";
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

      Conflict k;
      k.kind = "not-on-plans";
      k.attribute = "Plan placement";
      k.subject = r.mark;
      k.severity = "medium";
      k.values = {{"schedule", r.mark + " in " + r.schedule, {r.loc}}};
      k.headline = r.mark + " is scheduled but never placed on a plan sheet";
      k.why = "Either the schedule carries an item that was deleted, or a plan is missing a tag. One of them is a "
              "pricing error.";
      k.delta = q ? num(*q) + " scheduled, 0 placed" : "0 placed";
      out.conflicts.push_back(std::move(k));
    }
    if (!r.hasSize() && rule && isBuildingCategory(rule->cat)) {
      Conflict k;
      k.kind = "missing-dimension";
      k.attribute = "Dimensions";
      k.subject = r.mark;
      k.severity = "medium";
      k.values = {{"missing", r.mark + " has no width/height in " + r.schedule, {r.loc}}};
      k.headline = r.mark + " has no dimensions in the schedule";
      k.why = "Nothing to price or order against until the architect gives a size.";
      k.delta = "size missing";
      out.conflicts.push_back(std::move(k));
      const std::string reason = "schedule row has no size";
      for (auto& item : out.items) {
        if (item.key != r.mark) continue;
        if (item.reason.find("dimensions") == std::string::npos && item.reason.find(reason) == std::string::npos)
          addReason(item, reason);
        break;
      }
    }
  }
}

}  // namespace engine
