#include "engine/counting/mark_meanings.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/counting/dimensions.h"
#include "engine/counting/rules.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// What one schedule row or list entry says a mark is.
struct MarkMeaning {
  std::string mark, size, description;
  CategoryKey category = CategoryKey::other;
  std::string where;  // the schedule or list and its sheet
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
    out[key].push_back({r.mark, r.size(), r.description(), scheduledCategory(r), r.schedule + " on " + r.sheet, r.loc});
  }
  for (const auto& m : setup.listed)
    out[markKey(m.mark)].push_back({m.mark, "", "", m.category, m.heading + " on " + m.loc.sheet, m.loc});
  return out;
}

}  // namespace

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
    auto category = [](const MarkMeaning& m) {
      return m.category == CategoryKey::door || m.category == CategoryKey::window ? std::string(nameOf(m.category))
                                                                                  : std::string();
    };
    auto words = [](const MarkMeaning& m) { return plainWords(m.description); };
    if (auto d = firstDiffering(size)) {
      report(
          *d, "Dimensions", "high", size,
          [](const MarkMeaning& m) { return m.size + (m.description.empty() ? "" : ", " + m.description); },
          mark + " is scheduled both as " + d->first->size + " and as " + d->second->size,
          "One mark, two sizes: whichever is ordered, the other opening gets the wrong unit.", "sizes differ");
    }
    if (auto d = firstDiffering(category); d && !bare) {
      report(
          *d, "Mark", "high", category,
          [&](const MarkMeaning& m) { return mark + " is a " + std::string(nameOf(m.category)); },
          mark + " is a " + std::string(nameOf(d->first->category)) + " in one place and a " +
              std::string(nameOf(d->second->category)) + " in another",
          "One mark for two things: one of them is priced as the other, or not at all.", "door or window");
    } else if (auto e = firstDiffering(words, true)) {
      report(
          *e, "Description", "medium", words, [](const MarkMeaning& m) { return m.description; },
          mark + " is scheduled both as " + e->first->description + " and as " + e->second->description,
          "One mark, two descriptions: check which one the plans mean before it is priced.", "descriptions differ");
    }
  }
  // A row that writes its unit's mark twice, two ways (Type Mark CW17, a
  // designation CW16 beside it).
  for (const auto& r : setup.rows) {
    if (r.alsoWritten.empty()) continue;
    out.conflicts.push_back(conflict(
        "cross-sheet", "Mark", r.mark, "medium",
        {{normaliseMark(r.mark), r.mark + " (" + r.schedule + " on " + r.sheet + ")", {r.loc}},
         {normaliseMark(r.alsoWritten), r.alsoWritten + " in the same row", {r.alsoWrittenAt}}},
        r.mark + " is also written " + r.alsoWritten + " in its row of " + r.schedule,
        "One unit, two marks: the plans and the order may name it either way. Check which one is meant before it "
        "is priced.",
        "marks differ"));
  }
}

}  // namespace engine
