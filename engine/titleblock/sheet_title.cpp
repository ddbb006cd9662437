#include "engine/titleblock/sheet_title.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/text/regex.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"
#include "engine/titleblock/field_labels.h"
#include "engine/titleblock/title_block.h"

namespace engine::titleblock {

namespace {

// Text that can name a sheet, whether or not the whole set prints it.
bool titleText(const PageView& pv, size_t i) {
  const LineRead& d = pv.read[i];
  return utf16Length(pv.lines[i].text) >= 3 && d.letters && !d.label && !d.code && !d.lone && !d.scale;
}

}  // namespace

namespace {

// The lines of a cell that make its title: those of the title's size (at
// least titleShare x its largest line's) that name no field and are no
// number, code or scale; a line without letters carries a title on ((NA
// OTM. 0.000).). None when no line of them can name a sheet.
std::vector<size_t> titleLinesOf(const PageView& pv, const std::vector<size_t>& in, const TitleBlockRules& r) {
  double largest = 0;
  for (size_t j : in)
    if (titleText(pv, j)) largest = std::max(largest, pv.lines[j].size);
  std::vector<size_t> out;
  if (largest == 0) return out;
  for (size_t j : in) {
    const LineRead& d = pv.read[j];
    if (pv.lines[j].size < r.titleShare * largest || d.field != FieldKind::none || d.code || d.lone || d.scale ||
        (d.label && !titleText(pv, j)))
      continue;
    out.push_back(j);
  }
  return out;
}

}  // namespace

std::string fieldTitle(const PageView& pv, const Field& f, const TitleBlockRules& r) {
  if (!f.inlineValue.empty()) return f.inlineValue;
  if (f.values.empty()) return "";
  if (f.beside) return pv.lines[f.values.front()].text;
  return joinLines(pv, titleLinesOf(pv, f.values, r));
}

std::vector<TitleCell> titleCells(const PageView& pv, const std::vector<bool>& taken, const TitleBlockRules& r) {
  std::vector<TitleCell> out;
  std::vector<std::tuple<double, double, double, double>> seen;
  for (size_t i = 0; i < pv.lines.size(); ++i) {
    if (!pv.inZone[i] || taken[i] || !titleText(pv, i)) continue;
    std::optional<Box> cell = cellOf(pv, i, r);
    if (!cell) continue;
    auto key = std::tuple(cell->x0, cell->y0, cell->x1, cell->y1);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    std::vector<size_t> in = linesIn(pv, *cell);
    if (in.size() > r.cellLines ||
        std::any_of(in.begin(), in.end(), [&](size_t j) { return taken[j] || pv.read[j].field != FieldKind::none; }))
      continue;
    std::vector<size_t> lines = titleLinesOf(pv, in, r);
    TitleCell c;
    c.box = *cell;
    for (size_t j : lines) c.size = std::max(c.size, pv.lines[j].size);
    c.text = joinLines(pv, lines);
    if (c.text.empty() || utf16Length(c.text) > r.titleChars) continue;
    out.push_back(std::move(c));
  }
  return out;
}

namespace {

double boxGap(const Placed& a, const Placed& b) {
  double dx = std::max({0.0, a.vx0 - b.vx1, b.vx0 - a.vx1}), dy = std::max({0.0, a.vy0 - b.vy1, b.vy0 - a.vy1});
  return std::hypot(dx, dy);
}

// Line k stands beside line c on its baseline, of its size, the gap between
// them a word's, not a cell's wall.
bool sameRow(const PageView& pv, size_t c, size_t k, const TitleBlockRules& r) {
  const Placed &C = pv.at[c], &K = pv.at[k];
  const double s = pv.lines[c].size;
  double gap = std::max(K.u0 - C.u1, C.u0 - K.u1);
  // Letter-spaced words stand further apart.
  auto pitch = [&](size_t i) { return pv.lines[i].w / std::max<double>(1, utf16Length(pv.lines[i].text)); };
  double reach = std::max(r.rowGap * s, r.rowPitches * std::max(pitch(c), pitch(k)));
  return K.angle == C.angle && std::fabs(K.v - C.v) < 0.25 * s && std::fabs(pv.lines[k].size - s) <= r.lineSize * s &&
         gap <= reach;
}

}  // namespace

std::string ownTitle(const PageView& pv, size_t n, const std::vector<bool>& taken, bool alone,
                     const TitleBlockRules& r) {
  // A sheet alone has no other to tell its notes from its title: a title is
  // of the number's size there (the Part's share).
  const double least = alone ? r.aloneTitle * pv.lines[n].size : 0;
  // A word that joins a title's words, which the patterns read as a field's
  // name (OF) when it stands alone, or a piece that closes the one before it
  // (". 0.000).").
  static const Regex joining("^(?:OF|AND|THE|FOR|TO|IN|ON|AT|&|\\+)$|^[.,;:)\\]]", true);
  // Each line's part, worked out once: the patterns are the costly part.
  std::vector<bool> ownLine(pv.lines.size(), false), joinLine(pv.lines.size(), false);
  for (size_t i = 0; i < pv.lines.size(); ++i) {
    if (i == n || !pv.inBlock[i] || pv.common[i]) continue;
    ownLine[i] = !taken[i] && pv.lines[i].size >= least && titleText(pv, i) && !pv.read[i].inlineValue &&
                 !namesSomeone(pv.lines[i].text);
    joinLine[i] = joining.test(pv.lines[i].text);
  }
  auto own = [&](size_t i) { return static_cast<bool>(ownLine[i]); };
  auto joins = [&](size_t i) { return static_cast<bool>(joinLine[i]); };
  // In the region of a title block, wherever it lies in it; in the zone, near.
  const double reach = pv.hasRegion ? std::max(pv.vw, pv.vh) : r.cellReach * std::max(pv.vw, pv.vh);
  std::vector<std::pair<double, size_t>> seeds;
  for (size_t i = 0; i < pv.lines.size(); ++i) {
    if (!own(i)) continue;
    double d = boxGap(pv.at[i], pv.at[n]);
    if (d <= reach) seeds.push_back({d, i});
  }
  // The nearest first, the larger on equal distances. A sheet alone in its
  // group tells its own words from the project's by nothing it shares: its
  // largest words first.
  std::sort(seeds.begin(), seeds.end(), [&](const auto& a, const auto& b) {
    double sa = pv.lines[a.second].size, sb = pv.lines[b.second].size;
    if (alone && sa != sb) return sa > sb;
    if (a.first != b.first) return a.first < b.first;
    return sa > sb;
  });
  std::vector<bool> tried(pv.lines.size(), false);
  size_t tries = 0;
  for (const auto& [d, seed] : seeds) {
    if (tried[seed]) continue;
    if (++tries > r.titleSeeds) break;
    std::vector<size_t> cell;
    if (std::optional<Box> box = cellOf(pv, seed, r)) {
      // The lines of the seed's drawn cell, those every sheet prints too (a
      // title over several lines, the last of them alike on all: 1ST FLOOR /
      // LANDLORD PLAN AND / ORIGINAL NIA). A cell of the seed alone may be a
      // wall's accident: the stack decides.
      std::vector<size_t> in;
      for (size_t j : linesIn(pv, *box))
        if (j == seed || (j != n && !taken[j] && (titleText(pv, j) || joins(j)) && !pv.read[j].inlineValue))
          in.push_back(j);
      if (in.size() >= 2 && in.size() <= r.cellLines) cell = titleLinesOf(pv, in, r);
    }
    if (cell.empty()) {
      // Stacked at its size, up and down from it, and beside it on its row.
      cell = {seed};
      for (bool grew = true; grew;) {
        grew = false;
        for (size_t k = 0; k < pv.lines.size() && !grew; ++k) {
          if (std::find(cell.begin(), cell.end(), k) != cell.end() || !(own(k) || joins(k))) continue;
          for (size_t c : cell)
            if (sameRow(pv, c, k, r) || (own(k) && (continuesBelow(pv, c, k, r) || continuesBelow(pv, k, c, r)))) {
              cell.push_back(k);
              grew = true;
              break;
            }
        }
      }
    }
    for (size_t c : cell) tried[c] = true;
    std::string text = joinLines(pv, cell);
    // A firm's name over two lines (ООО / "УНИСЕРВИС") is a firm's still.
    if (namesSomeone(text) || utf16Length(text) > r.titleChars) continue;
    return text;
  }
  return "";
}

Caption viewCaption(const PageView& pv, const TitleBlockRules& r) {
  const auto& lines = pv.lines;
  Caption best;
  double bestScore = 0;
  for (size_t s = 0; s < lines.size(); ++s) {
    const std::string& st = lines[s].text;
    if (toUpper(st).find("SCALE") == std::string::npos && st.find("\u041C") == std::string::npos) continue;
    auto field = readScaleField(st);
    if (!field) continue;
    const Placed& S = pv.at[s];
    std::optional<size_t> cap;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Placed& C = pv.at[i];
      double reach = r.captionReach * std::max(lines[i].size, lines[s].size);
      if (i == s || C.angle != S.angle || !(C.v > S.v) || C.v - S.v > reach || lines[i].size < lines[s].size ||
          !(C.u1 > S.u0 && C.u0 < S.u1) || !titleLike(pv, i))
        continue;
      if (!cap || lines[i].size > lines[*cap].size || (lines[i].size == lines[*cap].size && C.v < pv.at[*cap].v))
        cap = i;
    }
    if (!cap) continue;
    double score = cornerScore(pv, *cap);
    if (best.line >= 0 && !(score > bestScore)) continue;
    const TextLine& c = lines[*cap];
    // The pieces of the caption's row, each within reach of the next. They may
    // repeat across the set ("План" on every floor plan): the caption as a
    // whole does not.
    std::vector<size_t> row;
    for (size_t i = 0; i < lines.size(); ++i)
      if (pv.at[i].angle == pv.at[*cap].angle && std::fabs(pv.at[i].v - pv.at[*cap].v) < 0.25 * c.size &&
          std::fabs(lines[i].size - c.size) <= r.titleSize * c.size && (i == *cap || !pv.read[i].scale))
        row.push_back(i);
    std::sort(row.begin(), row.end(), [&](size_t a, size_t b) { return pv.at[a].u0 < pv.at[b].u0; });
    size_t at = std::find(row.begin(), row.end(), *cap) - row.begin(), first = at, last = at;
    auto near = [&](size_t a, size_t b) { return pv.at[b].u0 - pv.at[a].u1 <= r.rowGap * c.size; };
    while (first > 0 && near(row[first - 1], row[first])) --first;
    while (last + 1 < row.size() && near(row[last], row[last + 1])) ++last;
    best = {joinLines(pv, {row.begin() + first, row.begin() + last + 1}), field, static_cast<int>(*cap)};
    bestScore = score;
  }
  return best;
}

std::string headingElsewhere(const PageView& pv, size_t n) {
  const auto& lines = pv.lines;
  double sN = lines[n].size;
  // Only a line above 1.2 x size(N) can win, so smaller ones need no pattern test.
  static const Regex threeLetters("[A-Za-z]{3}");
  const TextLine* largest = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    if (!(l.size > 1.2 * sN) || (largest && !(l.size > largest->size)) || pv.repeated[i] || pv.inZone[i] ||
        inParagraph(pv.page, l))
      continue;
    if (utf16Length(l.text) < 4 || isSheetNumber(l.text) || !threeLetters.test(l.text)) continue;
    largest = &l;
  }
  return largest ? largest->text : "";
}

}  // namespace engine::titleblock
