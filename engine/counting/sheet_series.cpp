/*
 * Reduces a sheet title to the kind of plan it names, then counts placements over a set by sorting
 * pages into classes through those keys. countOverSeries puts each placement, in input order, into
 * its page's class. It skips one that repeats an already counted placement of that class on
 * another page. It returns the class with the most counted placements.
 */
#include "engine/counting/sheet_series.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

std::string seriesKey(std::string_view title) {
  // A street is one to three words of its name before its kind (OCEAN
  // AVENUE, MARTIN LUTHER KING JR BLVD), none of them a word of the title's
  // own (PLAN, AND, ON); or a numbered route (SR 247, US 1).
  static const Regex street(
      "(?:(?!(?:PLANS?|PROFILES?|DETAILS?|SECTIONS?|ELEVATIONS?|NOTES|AND|FOR|ON|AT|OF|TO|FROM|ALONG|IN|THE|WITH|NEAR|"
      "BETWEEN)\\b)[A-Z0-9.']+\\s+){1,3}(?:AVENUE|AVE|STREET|ST|ROAD|RD|BOULEVARD|BLVD|DRIVE|DR|LANE|LN|WAY|HIGHWAY|"
      "HWY|PARKWAY|PKWY|COURT|CT|PLACE|PL|TERRACE|CIRCLE|TRAIL|PIKE)\\b\\.?|"
      "\\b(?:US|SR|CR|ROUTE|RTE|HWY|HIGHWAY|STATE ROUTE|COUNTY ROAD)[-\\s]?\\d+[A-Z]?\\b");
  static const Regex sheetCount("\\b(?:SHEET|SHT\\.?|PAGE)?\\s*\\(?\\b\\d+\\s*(?:OF|/)\\s*\\d+\\b\\)?");
  static const Regex station(
      "\\b(?:STA\\.?|STATION)\\s*\\d+\\+\\d+(?:\\.\\d+)?(?:\\s*(?:TO|-|–)\\s*(?:STA\\.?\\s*)?\\d+\\+\\d+(?:\\.\\d+)?)"
      "?");
  static const Regex part(
      "\\b(?:PHASE|STAGE|PART|AREA|ZONE|SEGMENT|SHEET|UNIT|BLOCK|LEVEL|BUILDING|BLDG\\.?)\\s+(?:\\d+[A-Z]?|[A-Z]|[IVX]+"
      ")"
      "\\b");
  static const Regex place(
      "\\b(?:NORTH|SOUTH|EAST|WEST|NORTHEAST|NORTHWEST|SOUTHEAST|SOUTHWEST|FIRST|SECOND|THIRD|FOURTH|FIFTH|GROUND|"
      "BASEMENT|UPPER|LOWER|\\d+(?:ST|ND|RD|TH))\\b");
  static const Regex numbered("(?:\\s*[-–—(]\\s*|\\s+)(?:NO\\.?\\s*)?(?:\\d+[A-Z]?|[A-Z])\\)?\\s*$");
  std::string t = toUpper(std::string(title));
  // The order matters: the sheet count goes first, so SHEET 1 OF 15 goes whole instead of the
  // trailing-number rule taking only 15 and leaving SHEET 1 OF behind.
  for (const Regex* re : {&sheetCount, &station, &part, &street, &place}) t = re->replaceAll(t, " ");
  // Only a number or single letter at the very end, after a space, dash or parenthesis, is
  // dropped: UTILITY PLAN 2 becomes UTILITY PLAN.
  t = numbered.replaceAll(t, " ");
  std::string out;
  // Leftover punctuation (commas, dashes, periods) turns into spaces and is squished away, while
  // letters beyond ASCII, such as Cyrillic, are kept.
  for (char32_t c : toUtf32(t)) appendUtf8(out, isAsciiWord(c) || c > 0x7F ? c : U' ');
  return squish(out);
}

SeriesCount countOverSeries(const std::vector<Placement>& placements, const std::vector<std::string>& keyOfPage,
                            bool unreadIsSeries, const SeriesRules& rules) {
  // A read key becomes =KEY and an unread page the shared class "" or its own #page, so a key
  // never collides with a page class; a page outside keyOfPage counts as unread.
  auto classOf = [&](int page) -> std::string {
    std::string key = page >= 0 && page < static_cast<int>(keyOfPage.size()) ? keyOfPage[page] : "";
    if (!key.empty()) return '=' + key;
    return unreadIsSeries ? "" : '#' + std::to_string(page);
  };
  std::map<std::string, SeriesCount> byClass;
  std::map<std::string, int> firstPage;
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    std::string c = classOf(p.page);
    SeriesCount& s = byClass[c];
    firstPage.try_emplace(c, p.page);
    // A repeat is only a match to a placement already counted on another page; two at one spot on
    // the same page both count.
    bool again = std::any_of(s.counted.begin(), s.counted.end(), [&](size_t k) {
      const Placement& q = placements[k];
      double reach = rules.sameSpot * std::max(p.size, q.size);
      return q.page != p.page && std::hypot(q.x - p.x, q.y - p.y) <= reach;
    });
    if (again) continue;
    s.counted.push_back(i);
    if (std::find(s.pages.begin(), s.pages.end(), p.page) == s.pages.end()) s.pages.push_back(p.page);
  }
  const SeriesCount* best = nullptr;
  int bestFirst = 0;
  for (auto& [c, s] : byClass) {
    s.count = s.counted.size();
    std::sort(s.pages.begin(), s.pages.end());
    // On a tie the class whose first placement lay on the lower page wins; each page belongs to
    // one class, so those pages never tie.
    if (!best || s.count > best->count || (s.count == best->count && firstPage[c] < bestFirst)) {
      best = &s;
      bestFirst = firstPage[c];
    }
  }
  return best ? *best : SeriesCount{};
}

}  // namespace engine
