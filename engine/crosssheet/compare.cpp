// Grouping labelled values by what they name and whose they are, and turning
// every group whose readings disagree into a cross-sheet conflict.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/crosssheet/facts.h"
#include "engine/crosssheet/labels.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

struct SubGroup {
  ParsedSubject subject;
  std::vector<const Fact*> facts;
  bool joined = false;
};

struct Group {
  std::string key;
  std::vector<SubGroup> subs;
};

std::optional<double> wholeNumber(const std::string& key) {
  if (key.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(key.c_str(), &end);
  if (end != key.c_str() + key.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Whether a fact reads the same as a reading's first fact. Areas agree when
// their square feet lie within the precision both were printed to (2.88 AC
// and 125,453 SF are one area); everything else compares its key.
bool sameReading(const Fact& a, const Fact& b) {
  if (a.value.key == b.value.key) return true;
  if (a.attr.kind != "area") return false;
  auto fa = areaFigure(a.value.display), fb = areaFigure(b.value.display);
  return fa && fb && std::fabs(fa->squareFeet - fb->squareFeet) <= fa->halfStep + fb->halfStep;
}

struct Reading {
  const Fact* first;
  ConflictValue value;
};

struct Difference {
  std::string delta, why;
};

Difference explainDifference(const FactAttribute& attr, const std::vector<std::string>& keys) {
  std::vector<double> numbers;
  for (const std::string& k : keys)
    if (auto v = wholeNumber(k)) numbers.push_back(*v);
  double spread = 0;
  if (numbers.size() >= 2) {
    auto [lo, hi] = std::minmax_element(numbers.begin(), numbers.end());
    spread = *hi - *lo;
  }
  std::string lower = toLower(attr.label);
  if (attr.kind == "elevation") {
    std::string s = toFixed(spread, 2);
    return {s + " ft", "A " + s + " ft difference in " + lower +
                           " changes cut and fill volume, berm and wall heights, and every grade stake set from it. "
                           "Bid it off the wrong number and the difference comes back as a change order or rework."};
  }
  if (attr.kind == "distance") {
    std::string s = toFixed(spread, 0);
    return {s + " ft spread", "The " + lower + " decides where grading, silt fence and clearing stop. A " + s +
                                  " ft difference moves that limit along its whole length — quantities, staking and "
                                  "permit compliance all change with it."};
  }
  if (attr.kind == "area")
    return {"values differ", attr.label +
                                 " drives unit-price quantities (sod, clearing, pavement). Two different figures means "
                                 "one of the quantity bases is wrong."};
  if (attr.kind == "id")
    return {"identifiers differ",
            "A " + lower +
                " that changes between sheets points at a copy error or a sheet from another project. Permits, record "
                "documents and the contract all key off it — confirm it before the bid goes out."};
  return {"values differ", attr.label + " reads differently between sheets. Confirm which governs before pricing."};
}

std::string headline(const FactAttribute& attr, const std::string& subject, const std::vector<ConflictValue>& values) {
  std::string out = attr.label;
  if (!subject.empty()) out += " for " + subject;
  out += " reads ";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += " but ";
    out += values[i].display + " on ";
    std::vector<std::string> sheets;
    for (const Location& l : values[i].locs)
      if (std::find(sheets.begin(), sheets.end(), l.sheet) == sheets.end()) sheets.push_back(l.sheet);
    for (size_t s = 0; s < sheets.size(); ++s) out += (s > 0 ? ", " : "") + sheets[s];
  }
  return out;
}

std::vector<Group> groupFacts(const std::vector<Fact>& facts) {
  std::vector<Group> groups;
  for (const Fact& f : facts) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.key == f.attr.key; });
    if (g == groups.end()) g = groups.insert(groups.end(), Group{f.attr.key, {}});
    ParsedSubject s = parseSubject(f.subject);
    auto sub =
        std::find_if(g->subs.begin(), g->subs.end(), [&](const SubGroup& x) { return x.subject.name == s.name; });
    if (sub == g->subs.end()) sub = g->subs.insert(g->subs.end(), SubGroup{std::move(s), {}});
    sub->facts.push_back(&f);
  }
  return groups;
}

// An unnamed or unnumbered subject (TOB under no heading, NORTH POND) belongs
// to the one identified subject of its class, when there is exactly one. An
// EXISTING POND is another pond than POND 1: a subject that states its status
// joins only a subject of the same status.
void joinUnidentified(Group& g) {
  std::vector<size_t> identified;
  for (size_t i = 0; i < g.subs.size(); ++i)
    if (g.subs[i].subject.identified) identified.push_back(i);
  for (SubGroup& s : g.subs) {
    if (s.subject.identified) continue;
    std::string status = statusWord(s.subject.name, true);
    std::vector<size_t> candidates;
    for (size_t i : identified) {
      const ParsedSubject& c = g.subs[i].subject;
      if (s.subject.name.empty() || (c.cls == s.subject.cls && statusWord(c.name, true) == status))
        candidates.push_back(i);
    }
    if (candidates.size() != 1) continue;
    auto& target = g.subs[candidates.front()].facts;
    target.insert(target.end(), s.facts.begin(), s.facts.end());
    s.joined = true;
  }
}

// The discipline a sheet label names (A-1.1 -> A, E-1 -> E, FP101 -> FP), ""
// when it names none (Page 2, 3, AC).
std::string disciplineOf(const std::string& sheet) {
  static const Regex designator("^([A-Z]{1,2})[-. ]?\\d");
  auto m = designator.exec(toUpper(sheet));
  return m ? m->group(1) : "";
}

// Whether every fact's group (by `groupOf`, -1 for a fact that belongs to
// none) reads one reading only.
bool eachGroupReadsOne(const std::vector<size_t>& readingOf, const std::vector<int>& groupOf) {
  std::map<int, size_t> reads;
  for (size_t i = 0; i < readingOf.size(); ++i) {
    if (groupOf[i] < 0) return false;
    auto [it, made] = reads.emplace(groupOf[i], readingOf[i]);
    if (!made && it->second != readingOf[i]) return false;
  }
  return true;
}

// Facts grouped by the title block their label stands in: the same label at
// the same place on the sheet.
std::vector<int> titleBlocksOf(const std::vector<const Fact*>& facts, double share) {
  std::vector<int> blockOf;
  std::vector<const LabelPlace*> blocks;
  for (const Fact* f : facts) {
    const LabelPlace& p = f->place;
    auto b = std::find_if(blocks.begin(), blocks.end(), [&](const LabelPlace* q) {
      return q->label == p.label && std::fabs(q->x - p.x) <= share && std::fabs(q->y - p.y) <= share;
    });
    if (b == blocks.end()) b = blocks.insert(blocks.end(), &p);
    blockOf.push_back(static_cast<int>(b - blocks.begin()));
  }
  return blockOf;
}

// Facts numbered by the group their name puts them in, in the order the
// groups first appear; -1 for a fact whose name is empty (in no group).
template <class Name>
std::vector<int> groupsByName(const std::vector<const Fact*>& facts, Name&& nameOf) {
  std::vector<std::string> names;
  std::vector<int> of;
  for (const Fact* f : facts) {
    const std::string name = nameOf(*f);
    if (name.empty()) {
      of.push_back(-1);
      continue;
    }
    auto n = std::find(names.begin(), names.end(), name);
    if (n == names.end()) n = names.insert(names.end(), name);
    of.push_back(static_cast<int>(n - names.begin()));
  }
  return of;
}

std::vector<int> disciplinesOf(const std::vector<const Fact*>& facts) {
  return groupsByName(facts, [](const Fact& f) { return disciplineOf(f.loc.sheet); });
}

// Facts grouped by the firm whose block their sheet carries: a trade's
// sheets (electrical, mechanical …) each discipline its consultant's, the
// other sheets the lead firm's, whatever template they share.
std::vector<int> firmsOf(const std::vector<const Fact*>& facts) {
  return groupsByName(
      facts, [](const Fact& f) { return f.place.trade ? "trade " + disciplineOf(f.loc.sheet) : std::string("lead"); });
}

// How a firm's own number that disagrees splits: by title block or by firm
// (each firm prints its own in its own block, a consultant on its trade's
// sheets: no conflict), by discipline (the sheets of each discipline agree
// among themselves: a consultant's number, or a copy error worth a look), or
// not at all.
enum class Split { none, byDiscipline, byTitleBlock, byFirm };

Split splitOf(const std::vector<const Fact*>& facts, const std::vector<size_t>& readingOf, double share) {
  if (eachGroupReadsOne(readingOf, titleBlocksOf(facts, share))) return Split::byTitleBlock;
  if (eachGroupReadsOne(readingOf, firmsOf(facts))) return Split::byFirm;
  if (eachGroupReadsOne(readingOf, disciplinesOf(facts))) return Split::byDiscipline;
  return Split::none;
}

}  // namespace

std::vector<Conflict> compareFacts(const std::vector<Fact>& facts, const CompareOptions& options) {
  std::vector<Conflict> out;
  std::vector<Group> groups = groupFacts(facts);
  for (Group& g : groups) {
    joinUnidentified(g);
    for (const SubGroup& s : g.subs) {
      if (s.joined) continue;
      std::vector<Reading> readings;
      std::vector<size_t> readingOf;
      for (const Fact* f : s.facts) {
        auto r =
            std::find_if(readings.begin(), readings.end(), [&](const Reading& x) { return sameReading(*x.first, *f); });
        if (r == readings.end())
          r = readings.insert(readings.end(), Reading{f, ConflictValue{f->value.key, f->value.display, {}}});
        readingOf.push_back(static_cast<size_t>(r - readings.begin()));
        auto& locs = r->value.locs;
        bool near = std::any_of(locs.begin(), locs.end(), [&](const Location& l) {
          return l.page == f->loc.page && std::fabs(l.x - f->loc.x) < options.samePlacePt &&
                 std::fabs(l.y - f->loc.y) < options.samePlacePt;
        });
        if (!near) locs.push_back(f->loc);
      }
      if (readings.size() < 2) continue;
      const FactAttribute& attr = s.facts.front()->attr;
      Split split = attr.firmNumber ? splitOf(s.facts, readingOf, options.sameBlockShare) : Split::none;
      if (split == Split::byTitleBlock || split == Split::byFirm) continue;
      std::vector<ConflictValue> values;
      for (Reading& r : readings) values.push_back(std::move(r.value));
      std::stable_sort(values.begin(), values.end(),
                       [](const ConflictValue& a, const ConflictValue& b) { return a.locs.size() > b.locs.size(); });

      Conflict c;
      c.kind = "cross-sheet";
      c.attribute = attr.label;
      c.subject = s.subject.name.empty() ? "" : titleCase(s.subject.name);
      c.headline = headline(attr, c.subject, values);
      std::vector<std::string> keys;
      for (const ConflictValue& v : values) keys.push_back(v.value);
      Difference d = explainDifference(attr, keys);
      c.delta = std::move(d.delta);
      c.why = std::move(d.why);
      c.severity = (attr.kind == "elevation" || attr.kind == "distance" || attr.kind == "id") ? "high" : "medium";
      if (split == Split::byDiscipline) {
        c.severity = "medium";
        c.why = "The sheets of each discipline agree among themselves: a consultant may print its own " +
                toLower(attr.label) + ". Confirm that every sheet belongs to this project before the bid goes out.";
      }
      c.values = std::move(values);
      out.push_back(std::move(c));
    }
  }
  return out;
}

}  // namespace engine
