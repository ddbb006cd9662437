#include "engine/titleblock/sheet_number.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/sheet/location.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine::titleblock {

namespace {

// A short code alone in a small drawn box at the sheet's edge, or the first
// of two stacked in it (a sheet box that prints the number over the count).
std::optional<std::string> boxedCode(const PageView& pv, size_t i, const TitleBlockRules& r) {
  static const Regex digits("^\\d{1,3}$");
  const TextLine& l = pv.lines[i];
  std::string t = removeSpace(toUpper(l.text));
  std::optional<std::string> n = fieldNumberOf(t);
  if (!n || utf16Length(*n) > 8) return std::nullopt;
  std::optional<Box> cell = cellOf(pv, i, r);
  if (!cell) return std::nullopt;
  const double w = cell->x1 - cell->x0, h = cell->y1 - cell->y0;
  if (w > r.boxShare * pv.page.width || h > r.boxShare * pv.page.height) return std::nullopt;
  ViewPoint a = toView(pv.page, cell->x0, cell->y0), b = toView(pv.page, cell->x1, cell->y1);
  double left = std::min(a.vx, b.vx), right = std::max(a.vx, b.vx), top = std::min(a.vy, b.vy),
         bottom = std::max(a.vy, b.vy);
  bool atEdge = left < r.boxEdge * pv.vw || right > (1 - r.boxEdge) * pv.vw || top < r.boxEdge * pv.vh ||
                bottom > (1 - r.boxEdge) * pv.vh;
  if (!atEdge) return std::nullopt;
  std::vector<size_t> in = linesIn(pv, *cell);
  if (in.size() > 2) return std::nullopt;
  for (size_t j : in) {
    if (j == i) continue;
    // The other line is the count under the number.
    if (!digits.test(removeSpace(pv.lines[j].text)) || !(pv.at[j].cy > pv.at[i].cy)) return std::nullopt;
  }
  return n;
}

// The shape of a number: its letters and digits, each by kind, with its
// separators (A-101 is A-999, TSDE01 AAAA99).
std::string shapeOf(const std::string& number) {
  std::string out;
  for (char c : number) out += (c >= '0' && c <= '9') ? '9' : (c >= 'A' && c <= 'Z') ? 'A' : c;
  return out;
}

bool sameSpot(const NumberCandidate& a, const NumberCandidate& b, const TitleBlockRules& r) {
  return std::fabs(a.fx - b.fx) <= r.spotShare && std::fabs(a.fy - b.fy) <= r.spotShare;
}

int rank(NumberSource s) { return static_cast<int>(s); }

}  // namespace

std::vector<NumberCandidate> numberCandidates(const PageView& pv, const std::vector<Field>& fields,
                                              const TitleBlockRules& r) {
  const auto& lines = pv.lines;
  std::vector<NumberCandidate> out;
  auto offer = [&](size_t i, std::string number, NumberSource source) {
    out.push_back({NumberChoice{static_cast<int>(i), std::move(number), source}, cornerScore(pv, i), pv.at[i].cx / pv.vw,
                   pv.at[i].cy / pv.vh});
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
      if (standsOut && !pv.read[i].inlineValue) {
        offer(i, *n, NumberSource::code);
        continue;
      }
    }
    if (auto n = boxedCode(pv, i, r)) {
      offer(i, *n, NumberSource::placed);
      continue;
    }
    // Digits alone (3) or four letters (TSDE01) read as a number only where
    // the set prints its numbers: alone they are room numbers and codes.
    static const Regex placedCode("^(?:\\d{1,3}|[A-Z]{4}[-.]?\\d{1,3}[A-Z]?)$");
    std::string upper = removeSpace(toUpper(t));
    if (placedCode.test(upper) && lines[i].size >= r.numberOverMedian * pv.medianSize)
      offer(i, upper, NumberSource::placed);
  }
  // Such codes in a row or a column, two more beside one, are a table's
  // cells (an area schedule's numbers), not a sheet box.
  std::vector<NumberCandidate> kept;
  for (const auto& c : out) {
    size_t aligned = 0;
    if (c.choice.source == NumberSource::placed)
      for (const auto& d : out)
        aligned += &d != &c && d.choice.source == NumberSource::placed &&
                   (std::fabs(c.fx - d.fx) <= r.spotShare || std::fabs(c.fy - d.fy) <= r.spotShare);
    if (aligned < 2) kept.push_back(c);
  }
  return kept;
}

std::vector<NumberChoice> chooseNumbers(const std::vector<std::vector<NumberCandidate>>& perPage,
                                        const TitleBlockRules& r) {
  const size_t pages = perPage.size();
  // The other sheets that print a number at a candidate's place: the same
  // number, or a different one.
  auto printed = [&](size_t p, const NumberCandidate& c, bool same) {
    size_t n = 0;
    for (size_t q = 0; q < pages; ++q) {
      if (q == p) continue;
      n += std::any_of(perPage[q].begin(), perPage[q].end(), [&](const NumberCandidate& d) {
        return (d.choice.number == c.choice.number) == same && sameSpot(c, d, r);
      });
    }
    return n;
  };
  // A number printed at one place on (nearly) every sheet (a route, project
  // or job name, the count of sheets) names none of them.
  auto setWide = [&](size_t p, const NumberCandidate& c) {
    return pages >= r.repeatSheets &&
           static_cast<double>(printed(p, c, true) + 1) >= r.repeatShare * static_cast<double>(pages);
  };
  auto support = [&](size_t p, const NumberCandidate& c) { return printed(p, c, false); };
  // Half the other sheets at least; a single sheet has none to agree.
  const size_t need = pages >= 2 ? std::max<size_t>(1, pages / 2) : pages + 1;

  struct Pick {
    const NumberCandidate* c = nullptr;
    int tier = 0;
    size_t support = 0;
  };
  std::vector<Pick> picks(pages);
  for (size_t p = 0; p < pages; ++p) {
    for (const auto& c : perPage[p]) {
      if (setWide(p, c)) continue;
      size_t s = support(p, c);
      int tier = c.choice.source == NumberSource::field  ? 3
                 : s >= need                                ? 2
                 : c.choice.source == NumberSource::placed ? 0
                                                            : 1;
      if (tier == 0) continue;
      Pick& best = picks[p];
      auto key = [](int t, size_t sup, const NumberCandidate* x) { return std::tuple(t, sup, rank(x->choice.source)); };
      if (best.c && (key(tier, s, &c) < key(best.tier, best.support, best.c) ||
                     (key(tier, s, &c) == key(best.tier, best.support, best.c) && !(c.score > best.c->score))))
        continue;
      best = {&c, tier, s};
    }
  }

  // The place the set prints its numbers, where two or more sheets' choices
  // agree: a lone choice elsewhere that reads unlike the numbers printed
  // there is some other code (a revision, a detail) and names no sheet.
  const NumberCandidate* slot = nullptr;
  size_t most = 0;
  for (size_t p = 0; p < pages; ++p) {
    if (!picks[p].c || picks[p].tier < 2) continue;
    size_t agree = 0;
    for (size_t q = 0; q < pages; ++q)
      agree += picks[q].c && picks[q].tier >= 2 && sameSpot(*picks[p].c, *picks[q].c, r);
    if (agree > most) most = agree, slot = picks[p].c;
  }
  std::set<std::string> slotShapes;
  if (slot && most >= 2)
    for (const auto& pk : picks)
      if (pk.c && pk.tier >= 2 && sameSpot(*pk.c, *slot, r)) slotShapes.insert(shapeOf(pk.c->choice.number));

  std::vector<NumberChoice> out(pages);
  for (size_t p = 0; p < pages; ++p) {
    const Pick& pk = picks[p];
    if (!pk.c) continue;
    if (pk.tier == 1 && !slotShapes.empty() && !sameSpot(*pk.c, *slot, r) &&
        !slotShapes.count(shapeOf(pk.c->choice.number)))
      continue;
    out[p] = pk.c->choice;
  }
  return out;
}

}  // namespace engine::titleblock
