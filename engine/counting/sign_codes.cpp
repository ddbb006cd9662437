#include "engine/counting/sign_codes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "engine/counting/callout_rules.h"
#include "engine/counting/rules.h"
#include "engine/counting/setup.h"
#include "engine/counting/sheet_series.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// A title or heading that names signs: SIGNING PLAN, SIGN LAYOUT, SIGNAGE
// PLAN, ДОРОЖНЫЕ ЗНАКИ, СХЕМА РАССТАНОВКИ ЗНАКОВ, СХЕМА ОРГАНИЗАЦИИ ДОРОЖНОГО
// ДВИЖЕНИЯ. A sign named in a note (STOP SIGN, SIGN AND SEAL), legend symbols
// (УСЛОВНЫЕ ЗНАКИ) and safety signs on a floor plan do not.
bool namesSignLayout(const std::string& text) {
  static const Regex english(
      "^\\s*(?:[A-Z]+\\s+)?SIGN(?:S|ING|AGE)?(?:\\s+(?:AND|&)\\s+[A-Z]+(?:\\s+[A-Z]+)?)?\\s+(?:PLANS?|LAYOUTS?)\\b");
  static const Regex reference("^\\s*(?:SEE|PER|REFER|STOP)\\b");
  static const Regex russian(
      "ДОРОЖН\\S*\\s+ЗНАК|РАССТАНОВК\\S*\\s+(?:\\S+\\s+)?ЗНАК|^\\s*ЗНАКИ\\s*$|"
      "СХЕМА\\s+ОРГАНИЗАЦИИ\\s+(?:ДОРОЖНОГО\\s+)?ДВИЖЕНИЯ");
  std::string upper = toUpper(text);
  return (english.test(upper) && !reference.test(upper)) || russian.test(upper);
}

// Along and across the baseline of `a`, from its origin to the origin of `b`.
std::pair<double, double> offset(const TextLine& a, const TextLine& b) {
  const double rad = radians(a.angle);
  const double dx = b.x - a.x, dy = b.y - a.y;
  return {dx * std::cos(rad) + dy * std::sin(rad), -dx * std::sin(rad) + dy * std::cos(rad)};
}

bool sameDirection(const TextLine& a, const TextLine& b, const SignLabelRules& k) {
  double d = std::fabs(a.angle - b.angle);
  return std::min(d, 360 - d) <= k.sameAngle;
}

// Whether other text of its size stands on the label's baseline close to
// either end: the label is then a cell of a table row, a value of a dimension
// string or a number with its unit. The number on the face of the sign it
// labels (a speed limit, a distance) may stand there.
bool hasNeighbourOnBaseline(const PageText& page, size_t i, const SignLabelRules& k) {
  static const Regex signFace("^\\d{1,3}$");
  const TextLine& l = page.lines[i];
  for (size_t j = 0; j < page.lines.size(); ++j) {
    const TextLine& m = page.lines[j];
    if (j == i || !sameDirection(l, m, k) || signFace.test(m.text)) continue;
    if (m.size < k.neighbourSizeMin * l.size || m.size > k.neighbourSizeMax * l.size) continue;
    auto [along, across] = offset(l, m);
    if (std::fabs(across) > k.baselineSlack * l.size) continue;
    double gap = along >= 0 ? along - l.w : -(along + m.w);
    if (gap < k.aloneReach * l.size) return true;
  }
  return false;
}

// Two labels side by side across their baselines, as on one post.
bool sideBySide(const TextLine& a, const TextLine& b, const SignLabelRules& k) {
  if (!sameDirection(a, b, k)) return false;
  double ratio = std::max(a.size, b.size) / std::min(a.size, b.size);
  if (ratio > k.sizeRatio) return false;
  auto [along, across] = offset(a, b);
  double gap = std::fabs(across);
  bool overlapAlong = along < a.w && along + b.w > 0;
  return overlapAlong && gap >= k.groupGapMin * a.size && gap <= k.groupGapMax * a.size;
}

// A sign code of letters and digits, a variant after a hyphen, and a
// state's mark (SC3, C27, W20-1, C46(CA)).
const char* kSignCode = "[A-Z]{1,3}\\d{1,3}[A-Z]?(?:-\\d{1,3}[A-Z]{0,3})?";

// The postal codes of the states, whose mark a state's own signs carry.
// NE, IN and OR are left out: after a mark they read as north-east, inches
// and a choice.
bool isStateMark(const std::string& s) {
  static const std::set<std::string> states = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID",
                                               "IL", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
                                               "MT", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "PA", "RI",
                                               "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "DC"};
  return states.count(s) > 0;
}

size_t rootOf(std::vector<size_t>& parent, size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

bool isCatalogueCode(std::string_view token) {
  static const Regex code("^[1-8]\\.[1-9]\\d?(?:\\.[1-9])?$");
  return code.test(token);
}

std::map<size_t, std::string> catalogueSignLabels(const PageText& page, const Sheet* sheet, const SheetFilters& filters,
                                                  const SignLabelRules& k) {
  // Floor plans and trade sheets number grid lines, rooms and details, never signs.
  if (sheet && (sheet->sheetClass.trade || sheet->sheetClass.view == SheetView::floor)) return {};
  // Only a sheet that says it lays out signs: the same numbers are lengths,
  // levels and spot heights everywhere else, in groups and pairs as often.
  bool named = sheet && namesSignLayout(sheet->title);
  for (size_t i = 0; i < page.lines.size() && !named; ++i)
    named = utf16Length(page.lines[i].text) <= k.headingChars && namesSignLayout(page.lines[i].text);
  if (!named) return {};
  std::vector<size_t> labels;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const TextLine& l = page.lines[i];
    if (!isCatalogueCode(l.text) || l.size <= 0) continue;
    if (filters.inLegend(page, boxOf(l)) || hasNeighbourOnBaseline(page, i, k)) continue;
    labels.push_back(i);
  }
  if (labels.empty()) return {};

  std::vector<size_t> parent(labels.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (size_t a = 0; a < labels.size(); ++a)
    for (size_t b = a + 1; b < labels.size(); ++b)
      if (sideBySide(page.lines[labels[a]], page.lines[labels[b]], k)) parent[rootOf(parent, b)] = rootOf(parent, a);
  std::map<size_t, std::vector<size_t>> groups;  // root -> label indexes
  for (size_t a = 0; a < labels.size(); ++a) groups[rootOf(parent, a)].push_back(a);

  std::map<size_t, std::string> out;
  for (const auto& [root, members] : groups) {
    std::set<std::string> codes;
    for (size_t a : members) codes.insert(page.lines[labels[a]].text);
    if (codes.size() < members.size() || members.size() > k.postSigns) continue;  // a column of a list or table
    // The title band holds no sign groups: a group that reaches out of it is
    // a post at the drawing's edge, a label alone in it title-block text.
    bool outOfBand = false;
    for (size_t a : members) outOfBand = outOfBand || !filters.inTitleBand(page, boxOf(page.lines[labels[a]]));
    if (!outOfBand) continue;
    for (size_t a : members) out[labels[a]] = page.lines[labels[a]].text;
  }

  return out;
}

std::set<std::string> namedSignCodes(const std::vector<PageText>& pages) {
  static const Regex named(std::string("(?:^|[\\s(,;:])(") + kSignCode +
                           "(?:\\s?\\([A-Z]{2}\\))?)\\s+(?:[\"“”][^\"“”]{2,40}[\"“”]\\s+)?SIGNS?\\b");
  std::set<std::string> out;
  for (const auto& page : pages)
    for (const auto& block : page.blocks)
      for (const auto& m : named.matchAll(toUpper(block.text))) out.insert(normaliseMark(m.group(1)));
  return out;
}

std::optional<std::string> stateSignCode(std::string_view line, const std::set<std::string>& named) {
  static const Regex code(std::string("^(") + kSignCode + ")(?:\\s?\\(([A-Z]{2})\\))?$");
  auto m = code.exec(toUpper(trim(line)));
  if (!m) return std::nullopt;
  std::string mark = normaliseMark(m->text);
  if (!m->group(2).empty() && isStateMark(m->group(2))) return mark;
  if (named.count(mark)) return mark;
  return std::nullopt;
}

std::map<size_t, std::string> signLabelsOf(const PageText& page, const Sheet* sheet, const SheetFilters& filters,
                                           const std::set<std::string>& named, const SignLabelRules& rules) {
  if (sheet && sheet->sheetClass.trade) return {};
  std::map<size_t, std::string> out = catalogueSignLabels(page, sheet, filters, rules);
  for (size_t i = 0; i < page.lines.size(); ++i) {
    if (out.count(i) || filters.inTitleBand(page, boxOf(page.lines[i]))) continue;
    if (auto c = stateSignCode(page.lines[i].text, named)) out[i] = *c;
  }
  return out;
}

SignCount countSignPlacements(const std::vector<Location>& placements, const std::vector<Sheet>& sheets) {
  std::vector<std::string> keys;
  for (const auto& s : sheets) {
    if (static_cast<int>(keys.size()) <= s.page) keys.resize(s.page + 1);
    keys[s.page] = seriesKey(s.title);
  }
  std::vector<Placement> placed;
  std::vector<std::string> labels;  // of the pages shown on, in order of first placement
  for (const auto& l : placements) {
    placed.push_back({l.page, l.x, l.y, std::min(l.x1 - l.x0, l.y1 - l.y0)});
    if (std::find(labels.begin(), labels.end(), l.sheet) == labels.end()) labels.push_back(l.sheet);
  }
  SeriesCount counted = countOverSeries(placed, keys, true);
  std::vector<std::string> on;
  for (size_t k : counted.counted)
    if (std::find(on.begin(), on.end(), placements[k].sheet) == on.end()) on.push_back(placements[k].sheet);
  SignCount out;
  out.count = static_cast<double>(counted.count);
  std::string list;
  for (size_t i = 0; i < on.size(); ++i) list += (i ? ", " : "") + on[i];
  if (on.size() > 1) out.note = std::to_string(counted.count) + " placements on " + list + " added up";
  if (labels.size() > on.size())
    out.reason = "shown on " + std::to_string(labels.size()) + " sheets; counted on " +
                 (on.size() == 1 ? std::string("the sheet") : list + ", the sheets") + " with the most placements";
  return out;
}

}  // namespace engine
