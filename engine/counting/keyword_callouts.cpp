#include "engine/counting/keyword_callouts.h"

#include <map>
#include <set>

#include "engine/counting/callout_rows.h"
#include "engine/counting/rules.h"
#include "engine/counting/sheet_series.h"
#include "engine/sheet/location.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

struct KeywordHit {
  Location loc;
  double size = 0;  // the text height of the block's first line
  bool typ = false;
  bool existingWork = false;  // the block marks it existing (EX. STORM MANHOLE)
  int count = 1;              // how many the call-out states ((2) BOLLARDS), else 1
  std::string text;           // upper-cased, white space collapsed
};

struct KeywordGroup {
  const KeywordRule* rule = nullptr;
  std::vector<int> pages;  // in order of first hit
  std::map<int, std::vector<KeywordHit>> bySheet;
};

std::string sheetList(const std::vector<std::string>& labels, size_t most) {
  std::string out;
  for (size_t i = 0; i < labels.size() && i < most; ++i) out += (i ? ", " : "") + labels[i];
  if (labels.size() > most) out += " and " + std::to_string(labels.size() - most) + " more";
  return out;
}

// The keyword phrase a text names for a rule (SILT FENCE, 4" WHITE), "" when none.
std::string phraseOf(const KeywordRule& rule, const std::string& upper) {
  auto m = rule.re.exec(upper);
  return m ? m->text : "";
}

// The rule's first match in the text with the few words before it, and
// the text after it; nullopt when the rule does not match.
struct Phrase {
  std::string near;   // up to `reach` words before the match, then the match
  std::string after;  // the text after the match
};

std::optional<Phrase> phraseWithLead(const KeywordRule& rule, const std::string& upper, size_t reach) {
  auto m = rule.re.exec(upper);
  if (!m) return std::nullopt;
  std::u32string text = toUtf32(upper);
  std::vector<std::string> before = splitWords(toUtf8(text.substr(0, m->index)));
  Phrase p;
  for (size_t i = before.size() > reach ? before.size() - reach : 0; i < before.size(); ++i) p.near += before[i] + " ";
  p.near += m->text;
  p.after = toUtf8(text.substr(m->index + toUtf32(m->text).size()));
  return p;
}

// Whether the block marks the keyword itself as existing work: the mark stands
// in the few words before it (EX. STORM MANHOLE) or TO REMAIN / BY OTHERS
// follows it, not elsewhere in the note (SILT FENCE ALONG EXISTING TREE LINE).
bool marksKeywordExisting(const KeywordRule& rule, const std::string& upper, size_t reachWords) {
  static const Regex remains("^\\W*(?:TO REMAIN|BY OTHERS)\\b");
  auto p = phraseWithLead(rule, upper, reachWords);
  return p && (isExisting(p->near) || remains.test(p->after));
}

// Whether the block marks the keyword itself as new work: a word of new work
// in the few words before it or in the phrase (INSTALL NEW INLET AND CONNECT
// TO EXISTING INLET names a new inlet).
bool marksKeywordNew(const KeywordRule& rule, const std::string& upper, size_t reachWords) {
  static const Regex newWork("\\b(?:NEW|PROPOSED|PROP\\.|INSTALL|CONSTRUCT|PROVIDE|FURNISH|BUILD|PLACE)\\b");
  auto p = phraseWithLead(rule, upper, reachWords);
  return p && !isExisting(p->near) && newWork.test(p->near);
}

// A field survey's label of a feature: its name and its shot's readings
// (4.48 SANITARY MANHOLE, STORM INLET GR 3.6, MANHOLE RIM=5.12), nothing
// that asks for work. What the survey found is there already.
bool surveyShot(const KeywordRule& rule, const std::string& upper) {
  static const Regex elevation("\\d+\\.\\d+");
  static const Regex reading(
      "^(?:(?:RIM|GR|GRATE|TC|BC|TG|TOP|INV|IE|EL|ELEV|FL)\\.?)?[=:]?(?:-?\\d+(?:\\.\\d+)?)?[=:]?$");
  static const Regex qualifier("^(?:STORM|SANITARY|SEWER|SAN\\.?|WATER|GAS|ELECTRIC|TELEPHONE|TEL\\.?|DRAIN(?:AGE)?)$");
  auto m = rule.re.exec(upper);
  if (!m || !elevation.test(upper)) return false;
  std::u32string text = toUtf32(upper);
  std::string rest = toUtf8(text.substr(0, m->index)) + " " + toUtf8(text.substr(m->index + toUtf32(m->text).size()));
  for (const auto& word : splitWords(rest))
    if (!reading.test(word) && !qualifier.test(word)) return false;
  return true;
}

// How many of the thing a call-out states: a number before its name, in
// brackets or not, with only words (no unit) between, and the name plural
// ((2) NEW ADA-COMPLIANT CURB RAMPS, INSTALL 2 INLETS); else 1.
int statedCount(const KeywordRule& rule, const std::string& upper, const KeywordCalloutRules& rules) {
  static const Regex counted(
      "(?:^|\\s)(?:\\((\\d{1,2})\\)|(\\d{1,2}))(?:\\s+(?!(?:FT|FEET|FOOT|IN|INCH|INCHES|LF|SF|SY|CY|EA|EACH|X)\\b)"
      "[A-Z][A-Z.-]*){0,3}\\s*$");
  static const Regex plural("S$");
  auto m = rule.re.exec(upper);
  if (!m || !plural.test(m->text)) return 1;
  std::u32string text = toUtf32(upper);
  std::string before = toUtf8(text.substr(0, m->index));
  std::string lead = m->text.substr(0, m->text.rfind(' ') == std::string::npos ? 0 : m->text.rfind(' '));
  auto c = counted.exec(squish(before + " " + lead));
  if (!c) return 1;
  double n = std::stod(c->group(1).empty() ? c->group(2) : c->group(1));
  return n >= 1 && n <= rules.largestStatedCount ? static_cast<int>(n) : 1;
}

// The keyword phrases the given rows of new work (keys beginning `prefix`)
// state a quantity for (992 LF OF SILT FENCE states SILT FENCE).
std::set<std::string> statedPhrases(const KeywordRule& rule, const std::vector<TakeoffItem>& items,
                                    const char* prefix = "Q:") {
  std::set<std::string> out;
  for (const auto& r : items) {
    if (!startsWith(r.key, prefix) || r.work != "new") continue;
    std::string phrase = phraseOf(rule, toUpper(r.description));
    if (!phrase.empty()) out.insert(phrase);
  }
  return out;
}

}  // namespace

void countKeywordCallouts(const CountingSetup& setup, const std::vector<QuantityTable>& summaries,
                          const std::vector<TakeoffItem>& summarized, Counting& out, const KeywordCalloutRules& limits,
                          const SeriesRules& series) {
  static const Regex typical("\\(TYP|TYPICAL|\\bTYP\\b");
  static const Regex namesPlan("\\bPLANS?\\b", true);
  const auto& rules = keywordRules();
  std::map<std::string, std::string> existingTexts;                 // text -> sheet label
  std::map<const KeywordRule*, std::vector<std::string>> onSurvey;  // rule -> sheet labels
  std::vector<KeywordGroup> groups;
  std::map<const KeywordRule*, size_t> groupOf;
  std::vector<std::string> seriesOfPage;  // by page index

  for (const auto& page : setup.pages) {
    const Sheet* sheet = setup.sheetOf(page.page);
    std::string title = sheet ? sheet->title : "";
    if (static_cast<int>(seriesOfPage.size()) <= page.page) seriesOfPage.resize(page.page + 1);
    seriesOfPage[page.page] = seriesKey(title);
    const SheetClass drawn = sheet ? sheet->sheetClass : SheetClass{};
    if (drawn.existing) {
      for (const auto& block : page.blocks) {
        std::string upper = toUpper(block.text);
        existingTexts[squish(upper)] = setup.labelOf(page.page);
        for (const auto& rule : rules)
          if (rule.re.test(upper)) appendOnce(onSurvey[&rule], setup.labelOf(page.page));
      }
      continue;
    }
    // A site or floor sheet, or one whose title names schedules or details
    // beside its plan (PLUMBING PLAN & SCHEDULES) where a view label shows the
    // plan. A sheet of details with a small plan on it is neither.
    if (drawn.view == SheetView::other && !(namesPlan.test(title) && drawn.showsPlan)) continue;
    for (const auto& block : page.blocks) {
      if (utf16Length(block.text) > limits.blockChars || inQuantityTable(summaries, page, block)) continue;
      bool filtered = false;
      for (const auto& l : block.lines)
        filtered = filtered || setup.filters.inLegend(page, boxOf(l)) || setup.filters.boiler(l) ||
                   setup.filters.inTitleBand(page, boxOf(l));
      if (filtered) continue;
      std::string upper = toUpper(block.text);
      // Existing work named on a plan is never counted; where the mark names
      // the item itself it is kept to show for reference when nothing
      // proposed names the same item. A block that names the item as new
      // work is counted, whatever else in it exists.
      // One call-out names one thing to count (ADA CURB RAMP WITH DETECTABLE
      // WARNING is one ramp's mat): of the counted rules it matches, the
      // first; it may name runs besides (THERMOPLASTIC STOP BAR).
      bool existingWork = isExisting(upper);
      bool countedOne = false;
      for (const auto& rule : rules) {
        if ((countedOne && !rule.run) || !rule.re.test(upper) || surveyShot(rule, upper)) continue;
        bool marked = existingWork && marksKeywordExisting(rule, upper, limits.qualifierReachWords);
        if (existingWork && !marked && !marksKeywordNew(rule, upper, limits.qualifierReachWords)) continue;
        countedOne = countedOne || !rule.run;
        auto [it, made] = groupOf.emplace(&rule, groups.size());
        if (made) groups.push_back({&rule, {}, {}});
        KeywordGroup& g = groups[it->second];
        if (!g.bySheet.count(page.page)) g.pages.push_back(page.page);
        g.bySheet[page.page].push_back({makeLocation(page, sheet, block), block.lines.front().size, typical.test(upper),
                                        marked, marked ? 1 : statedCount(rule, upper, limits), squish(upper)});
      }
    }
  }

  // A hit shown as existing: marked so, or printed word for word on the survey.
  auto existingHit = [&](const KeywordHit& h) { return h.existingWork || existingTexts.count(h.text) > 0; };
  for (const auto& g : groups) {
    const KeywordRule& rule = *g.rule;
    // What a summary of quantities states is counted there, not again from
    // the plans' call-outs: a count of the item at all, a run by its phrase.
    std::set<std::string> tabled = statedPhrases(rule, summarized, "A:");
    auto inTable = [&](const KeywordHit& h) {
      return rule.run ? tabled.count(phraseOf(rule, h.text)) > 0 : !tabled.empty();
    };
    std::map<int, std::vector<const KeywordHit*>> proposedOn, existingOn;
    bool proposed = false;
    for (int p : g.pages) {
      for (const auto& h : g.bySheet.at(p)) {
        if (existingHit(h)) {
          existingOn[p].push_back(&h);
          continue;
        }
        proposed = true;
        if (!inTable(h)) proposedOn[p].push_back(&h);
      }
    }
    if (proposed && proposedOn.empty()) continue;

    if (proposedOn.empty()) {
      // Only existing work names it: the busiest sheet's, for reference.
      int busiest = existingOn.begin()->first;
      for (const auto& [p, hits] : existingOn)
        if (hits.size() > existingOn.at(busiest).size()) busiest = p;
      const auto& hits = existingOn.at(busiest);
      TakeoffItem r = blankRow("K:" + rule.desc, CategoryKey::reference, rule.desc + " (existing)");
      r.quantity = static_cast<double>(hits.size());
      for (const auto* h : hits) {
        appendOnce(r.sheets, h->loc.sheet);
        r.locs.push_back(h->loc);
      }
      auto survey = existingTexts.find(hits.front()->text);
      r.note = survey != existingTexts.end()
                   ? "the same call-out is on " + survey->second + " — shown for reference, not counted as proposed"
                   : "the call-out marks it as existing work — shown for reference, not counted as proposed";
      r.source = ItemSource::keyword;
      r.existing = true;
      out.items.push_back(std::move(r));
    } else if (rule.run) {
      // A run that a quantity call-out states is measured there: the row to
      // measure keeps only the call-outs whose phrase no quantity states.
      std::set<std::string> stated = statedPhrases(rule, out.items);
      TakeoffItem r = blankRow("K:" + rule.desc, rule.cat, rule.desc);
      for (const auto& [p, pageHits] : proposedOn) {
        bool any = false;
        for (const auto* h : pageHits) {
          if (stated.count(phraseOf(rule, h->text))) continue;
          r.locs.push_back(h->loc);
          any = true;
        }
        if (any) r.sheets.push_back(setup.labelOf(p));
      }
      if (r.locs.empty()) continue;
      r.quantity = 0;
      r.quantityKnown = false;
      r.unit = rule.unit.empty() ? "LF" : rule.unit;
      bool each = r.unit == "EA";
      r.status = ItemStatus::verify;
      r.reason = "called out on " + sheetList(r.sheets, limits.listedSheets) + " but the plans state no " +
                 (each ? "count — count them" : "length — measure the run") + " to price it";
      r.source = ItemSource::keyword;
      out.items.push_back(std::move(r));
    } else {
      // Each call-out counts once, with the count it states; over the sheets
      // of one series they add up, of sheets of different kinds the one
      // with the most counts.
      std::vector<const KeywordHit*> all;
      std::vector<Placement> placed;
      for (const auto& [p, pageHits] : proposedOn)
        for (const auto* h : pageHits) {
          all.push_back(h);
          placed.push_back({p, h->loc.x, h->loc.y, h->size});
        }
      SeriesCount counted = countOverSeries(placed, seriesOfPage, false, series);
      std::vector<std::string> countedOn, others;
      for (int p : counted.pages) countedOn.push_back(setup.labelOf(p));
      for (const auto& [p, pageHits] : proposedOn)
        if (std::find(counted.pages.begin(), counted.pages.end(), p) == counted.pages.end())
          others.push_back(setup.labelOf(p));
      TakeoffItem r = blankRow("K:" + rule.desc, rule.cat, rule.desc);
      r.quantity = 0;
      bool typ = false;
      for (size_t k : counted.counted) {
        r.quantity += all[k]->count;
        r.locs.push_back(all[k]->loc);
        typ = typ || all[k]->typ;
      }
      std::vector<std::string> reasons = {"counted from call-out text — confirm each symbol on the sheet"};
      if (typ) reasons.push_back("a TYP call-out can cover more locations than it is written at");
      if (auto s = onSurvey.find(&rule); s != onSurvey.end())
        reasons.push_back("also shown on the existing-conditions sheet " + joinTexts(s->second, ", ") +
                          " — may be existing");
      if (!others.empty())
        reasons.push_back("also called out on " + joinTexts(others, ", ") + "; counted on " +
                          joinTexts(countedOn, ", "));
      r.work = workOf(rule.desc);
      r.sheets = countedOn;
      r.status = ItemStatus::verify;
      r.reason = joinTexts(reasons, "; ");
      r.source = ItemSource::keyword;
      out.items.push_back(std::move(r));
    }
  }
}

}  // namespace engine
