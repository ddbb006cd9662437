#include "engine/titleblock/sheet_number.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine::titleblock {

namespace {

// A date in digits (10.03.24, 6/28/2021, 2024-05-06): no sheet's number.
bool isDate(const std::string& text) {
  static const Regex date("^\\d{1,4}\\s*[./-]\\s*\\d{1,2}\\s*[./-]\\s*\\d{2,4}$");
  return date.test(removeSpace(text));
}

// A code alone, as a sheet's own field prints it: letters and digits with
// separators, a digit in it (A-101, TSDE01, C 100.00), or the n of "n / m"
// and "n OF m".
std::optional<std::string> ownCode(const std::string& text) {
  static const Regex code("^(?=.*\\d)[A-Z0-9]+(?:[-.][A-Z0-9]+)*$");
  std::string t = removeSpace(toUpper(text));
  if (code.test(t)) return t;
  return fieldNumberOf(text);
}

// A code at the end of a line of words: in parentheses ("OPTION 1 LEVEL 1 -
// (A101)") or after a dash ("FIRST FLOOR PLAN - A101"); the words before it.
std::optional<std::pair<std::string, std::string>> codeAfterTitle(const std::string& text) {
  static const Regex inParens("^(.*[A-Za-z].*?)\\s*[-:]?\\s*\\(\\s*([A-Za-z0-9][A-Za-z0-9.-]{0,10})\\s*\\)$");
  static const Regex afterDash("^(.*[A-Za-z].*?)\\s+-\\s+([A-Za-z0-9][A-Za-z0-9.-]{0,10})$");
  std::string t = trim(text);
  if (auto m = inParens.exec(t)) {
    if (auto n = sheetNumberOf(m->group(2))) return std::pair{trim(m->group(1)), *n};
  } else if (auto d = afterDash.exec(t)) {
    if (auto n = sheetNumberOf(d->group(2))) return std::pair{trim(d->group(1)), *n};
  }
  return std::nullopt;
}

// The viewed box of the characters [from, to) of line i, along its baseline.
ViewBox extentOf(const PageView& pv, size_t i, size_t from, size_t to, size_t length) {
  const TextLine& l = pv.lines[i];
  const Placed& p = pv.at[i];
  if (length == 0 || (from == 0 && to >= length)) return {p.vx0, p.vy0, p.vx1, p.vy1};
  const double a = radians(l.angle);
  auto at = [&](double share) {
    return toView(pv.page, l.x + std::cos(a) * l.w * share, l.y + std::sin(a) * l.w * share);
  };
  ViewPoint s = at(static_cast<double>(from) / length), e = at(static_cast<double>(to) / length);
  ViewBox b{std::min(s.vx, e.vx), std::min(s.vy, e.vy), std::max(s.vx, e.vx), std::max(s.vy, e.vy)};
  if (b.x1 - b.x0 >= b.y1 - b.y0) {
    b.y0 = p.vy0, b.y1 = p.vy1;
  } else {
    b.x0 = p.vx0, b.x1 = p.vx1;
  }
  return b;
}

// The shape of a number: its letters and digits, each by kind, with its
// separators (A-101 is A-999, TSDE01 AAAA99).
std::string shapeOf(const std::string& number) {
  std::string out;
  for (char c : number) out += (c >= '0' && c <= '9') ? '9' : (c >= 'A' && c <= 'Z') ? 'A' : c;
  return out;
}

// The family of a number's shape: each run of letters or digits as one
// (A-101 and A-1001 are A-9, C-0.1, 1 and 12 are 9).
std::string familyOf(const std::string& number) {
  std::string out;
  for (char c : shapeOf(number))
    if (out.empty() || out.back() != c || (c != '9' && c != 'A')) out += c;
  return out;
}

bool digitsOnly(const std::string& number) {
  return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two readings in the same place of sheets of one size: their boxes line up
// across and along (by their centres or either edge), within a share of the
// sheet.
bool sameSpot(const NumberCandidate& a, const NumberCandidate& b, const TitleBlockRules& r) {
  auto near = [&](double p, double q) { return std::fabs(p - q) <= r.spotShare; };
  const ViewBox &A = a.box, &B = b.box;
  bool across = near((A.x0 + A.x1) / 2, (B.x0 + B.x1) / 2) || near(A.x0, B.x0) || near(A.x1, B.x1);
  bool along = near((A.y0 + A.y1) / 2, (B.y0 + B.y1) / 2) || near(A.y0, B.y0) || near(A.y1, B.y1);
  return across && along;
}

int rank(NumberSource s) { return static_cast<int>(s); }

}  // namespace

std::vector<NumberCandidate> numberCandidates(const PageView& pv, const std::vector<Field>& fields,
                                              const TitleBlockRules& r) {
  const auto& lines = pv.lines;
  std::vector<NumberCandidate> out;
  std::vector<bool> offered(lines.size(), false);
  auto offer = [&](size_t i, std::string number, NumberSource source, std::optional<ViewBox> box = std::nullopt,
                   std::string rest = "") {
    // What the group prints alike names no one sheet.
    if (pv.common[i]) return;
    const Placed& p = pv.at[i];
    ViewBox b = box.value_or(ViewBox{p.vx0, p.vy0, p.vx1, p.vy1});
    NumberCandidate c{NumberChoice{static_cast<int>(i), std::move(number), source, std::move(rest)},
                      cornerScore(pv, i),
                      p.cx / pv.vw,
                      p.cy / pv.vh,
                      ViewBox{b.x0 / pv.vw, b.y0 / pv.vh, b.x1 / pv.vw, b.y1 / pv.vh},
                      pv.medianSize > 0 ? lines[i].size / pv.medianSize : 1};
    out.push_back(std::move(c));
    offered[i] = true;
  };
  std::vector<bool> otherValue(lines.size(), false);
  for (const Field& f : fields) {
    if (f.kind == FieldKind::other)
      for (size_t v : f.values) otherValue[v] = true;
    if (f.kind != FieldKind::number) continue;
    if (!f.inlineValue.empty()) {
      offer(f.label, f.inlineValue, NumberSource::field);
      continue;
    }
    for (size_t v : f.values) {
      if (auto n = fieldNumberOf(lines[v].text)) {
        offer(v, *n, NumberSource::field);
        break;
      }
    }
  }
  static const Regex sheetOf("^SHEET\\s+(\\S{1,8})\\s+OF\\s+\\d{1,3}$", true);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!pv.inZone[i] || otherValue[i]) continue;
    const std::string t = trim(lines[i].text);
    if (auto m = sheetOf.exec(t)) {
      if (auto n = fieldNumberOf(m->group(1))) offer(i, *n, NumberSource::sheetOf);
      continue;
    }
    if (pv.read[i].field != FieldKind::none) continue;
    if (auto n = pv.read[i].code) {
      bool standsOut = lines.size() < r.ordinaryLines || lines[i].size >= r.numberOverMedian * pv.medianSize;
      if (standsOut && !pv.read[i].inlineValue) offer(i, *n, NumberSource::code);
    }
  }

  // The title block's own lines, where the group's marks draw one: a code
  // alone (digits alone too, and the n of "n / m"), or at the end of a line of
  // words. Each is a number only where the group's other sheets print theirs.
  for (size_t i = 0; i < lines.size() && pv.hasRegion; ++i) {
    if (!pv.inBlock[i] || pv.marks[i] || offered[i] || otherValue[i] || pv.read[i].field != FieldKind::none) continue;
    const std::string& t = lines[i].text;
    if (isDate(t)) continue;
    if (!pv.read[i].letters || pv.read[i].code || pv.read[i].lone) {
      if (auto n = ownCode(t); n && utf16Length(*n) <= r.codeChars) offer(i, *n, NumberSource::placed);
      continue;
    }
    if (auto c = codeAfterTitle(t)) {
      size_t length = toUtf32(t).size(), code = toUtf32(c->second).size();
      offer(i, c->second, NumberSource::titled, extentOf(pv, i, length - code, length, length), c->first);
    }
  }
  return out;
}

std::vector<NumberChoice> chooseNumbers(const std::vector<std::vector<NumberCandidate>>& perPage,
                                        const std::vector<size_t>& groupOf, const TitleBlockRules& r) {
  const size_t pages = perPage.size();
  std::map<size_t, std::vector<size_t>> groups;
  for (size_t p = 0; p < pages; ++p) groups[groupOf[p]].push_back(p);

  // The place each group prints its numbers: where most of its sheets print
  // a reading, each sheet a different one (digits alone rising with the
  // pages); of several such places the one with a field's name, then the
  // larger text, then further right and down.
  std::vector<const NumberCandidate*> atSpot(pages, nullptr);
  std::set<std::string> spotShapes;
  for (const auto& [g, members] : groups) {
    if (members.size() < 2) continue;
    struct Spot {
      const NumberCandidate* first;
      std::vector<std::pair<size_t, const NumberCandidate*>> at;  // one per page, in page order
    };
    std::vector<Spot> spots;
    for (size_t p : members)
      for (const auto& c : perPage[p]) {
        auto s = std::find_if(spots.begin(), spots.end(), [&](const Spot& x) { return sameSpot(*x.first, c, r); });
        if (s == spots.end()) {
          spots.push_back({&c, {{p, &c}}});
        } else if (s->at.back().first != p) {
          s->at.push_back({p, &c});
        } else if (c.score > s->at.back().second->score) {
          s->at.back().second = &c;
        }
      }
    const size_t need =
        std::max<size_t>(2, static_cast<size_t>(std::ceil(r.spotPages * static_cast<double>(members.size()))));
    const Spot* best = nullptr;
    std::tuple<size_t, bool, double, double> bestKey{};
    for (const Spot& s : spots) {
      if (s.at.size() < need) continue;
      std::set<std::string> values;
      bool digits = true, rising = true, field = false;
      double size = 0, score = 0;
      for (size_t k = 0; k < s.at.size(); ++k) {
        const NumberChoice& c = s.at[k].second->choice;
        values.insert(c.number);
        digits = digits && digitsOnly(c.number);
        if (k > 0 && digitsOnly(c.number) && digitsOnly(s.at[k - 1].second->choice.number))
          rising = rising && std::stol(c.number) > std::stol(s.at[k - 1].second->choice.number);
        field = field || c.source == NumberSource::field;
        size += s.at[k].second->size;
        score += s.at[k].second->score;
      }
      // One family of shapes: a sign's code beside a count is no run.
      std::map<std::string, size_t> families;
      size_t family = 0;
      for (const auto& [p, c] : s.at) family = std::max(family, ++families[familyOf(c->choice.number)]);
      if (values.size() < s.at.size() || (digits && !rising) ||
          static_cast<double>(family) < r.spotFamily * static_cast<double>(s.at.size()))
        continue;
      double n = static_cast<double>(s.at.size());
      std::tuple<size_t, bool, double, double> key{s.at.size(), field, size / n, score / n};
      if (best && !(key > bestKey)) continue;
      best = &s;
      bestKey = key;
    }
    if (!best) continue;
    for (const auto& [p, c] : best->at) {
      atSpot[p] = c;
      spotShapes.insert(shapeOf(c->choice.number));
    }
  }

  std::vector<NumberChoice> out(pages);
  for (size_t p = 0; p < pages; ++p) {
    // A field's name says which value it labels.
    const NumberCandidate* pick = nullptr;
    for (const auto& c : perPage[p])
      if (c.choice.source == NumberSource::field && (!pick || c.score > pick->score)) pick = &c;
    if (!pick) pick = atSpot[p];
    if (!pick) {
      // Elsewhere, a code that reads as a sheet number, like the set's.
      for (const auto& c : perPage[p]) {
        if (c.choice.source != NumberSource::code && c.choice.source != NumberSource::sheetOf) continue;
        if (pick && (rank(c.choice.source) < rank(pick->choice.source) ||
                     (c.choice.source == pick->choice.source && !(c.score > pick->score))))
          continue;
        pick = &c;
      }
      if (pick && !spotShapes.empty() && !spotShapes.count(shapeOf(pick->choice.number))) pick = nullptr;
    }
    if (pick) out[p] = pick->choice;
  }
  return out;
}

}  // namespace engine::titleblock
