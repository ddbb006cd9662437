#include "engine/titleblock/title_block.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"

namespace engine {

namespace {

const Regex& numberPattern() {
  static const Regex re(
      "^(?:SHEET\\s*(?:NO\\.?|NUMBER)?\\s*:?\\s*)?([A-Z]{1,3}[-.\\s]?\\d{1,3}(?:\\.\\d{1,2})?[A-Z]?)$");
  return re;
}

const Regex& labelPattern() {
  static const Regex re(
      "^(?:SHEET|SCALE|DATE|DRAWN|CHECKED|PROJECT|ISSUED|JOB|NO|REV|REVISION|DESCRIPTION|BY|APPROVED|SEAL|OF)\\b"
      "|:$|^\\d+[/.-]\\d+[/.-]\\d+$|^\\d+$|^[A-Z]{3} \\d{2}, \\d{4}$",
      true);
  return re;
}

// The whole line names the sheet-number field; the Russian standard title
// block calls it "Лист".
const Regex& numberLabel() {
  static const Regex re(
      "^(?:SHEET(?:\\s*(?:NO\\.?|NUMBER|#))?|(?:DRAWING|DWG\\.?)\\s*(?:NO\\.?|NUMBER|#))\\s*:?$"
      "|^(?:\u041B\u0418\u0421\u0422|\u041B\u0438\u0441\u0442)\\s*:?$",
      true);
  return re;
}

const Regex& titleLabel() {
  static const Regex re("^(?:(?:SHEET|DRAWING)\\s+)?TITLE\\s*:?$", true);
  return re;
}

// A value read from a field: letters, digits and separators, a digit in it
// (A-101, 3.1, SC20-TN01).
const Regex& fieldCode() {
  static const Regex re("^(?=.*\\d)[A-Z0-9]{1,5}(?:[-.][A-Z0-9]{1,6}){0,3}$");
  return re;
}

std::string upperKey(std::string_view text) { return toUpper(squish(text)); }

std::optional<std::string> sheetNumberOf(const std::string& text) {
  auto m = numberPattern().exec(toUpper(trim(text)));
  if (!m) return std::nullopt;
  return removeSpace(m->group(1));
}

// The number a field's value gives: the code itself, or the first part of
// "3 / 9" and "3 OF 9".
std::optional<std::string> fieldNumberOf(const std::string& text) {
  std::string t = toUpper(squish(text));
  static const Regex ofTotal("^(\\S{1,8}?)\\s*(?:/|\\bOF\\b)\\s*\\d{1,3}$");
  if (auto m = ofTotal.exec(t)) t = m->group(1);
  t = removeSpace(t);
  if (fieldCode().test(t)) return t;
  return std::nullopt;
}

bool hasScale(const std::string& text) {
  return readScale(text) || readScaleField(text) || readScaleValue(text) || isScaleLabel(text);
}

// A line as the sheet is viewed, and in its own text frame (u along the
// baseline, v across it, upwards) for reading order and label values.
struct Placed {
  double cx, cy;          // the box centre, viewed
  double ox, oy;          // the origin, viewed
  double vx0, vy0, vx1, vy1;  // the box, viewed
  int angle;              // whole degrees
  double u0, u1, v;       // the text frame of the line's own angle
};

struct PageView {
  const PageText& page;
  double vw = 0, vh = 0;
  std::vector<Placed> at;
  std::vector<bool> inZone;
  std::vector<bool> repeated;
  double medianSize = 0;
};

double frameU(double x, double y, int angle) {
  double a = angle * std::numbers::pi / 180;
  return x * std::cos(a) + y * std::sin(a);
}
double frameV(double x, double y, int angle) {
  double a = angle * std::numbers::pi / 180;
  return -x * std::sin(a) + y * std::cos(a);
}

int wholeAngle(double angle) {
  int a = static_cast<int>(std::floor(angle + 0.5)) % 360;
  return a < 0 ? a + 360 : a;
}

PageView viewOf(const PageText& page, const std::set<std::string>& repeats, const TitleBlockRules& r) {
  PageView pv{page, 0, 0, {}, {}, {}, 0};
  ViewPoint size = toView(page, page.ox, page.oy);
  pv.vw = size.vw;
  pv.vh = size.vh;
  std::vector<double> sizes;
  for (const auto& l : page.lines) {
    ViewPoint c = toView(page, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
    ViewPoint o = toView(page, l.x, l.y);
    ViewPoint a = toView(page, l.x0, l.y0), b = toView(page, l.x1, l.y1);
    int g = wholeAngle(l.angle);
    double u0 = frameU(l.x, l.y, g);
    pv.at.push_back({c.vx, c.vy, o.vx, o.vy, std::min(a.vx, b.vx), std::min(a.vy, b.vy), std::max(a.vx, b.vx),
                     std::max(a.vy, b.vy), g, u0, u0 + l.w, frameV(l.x, l.y, g)});
    pv.inZone.push_back(c.vx > r.zoneRight * pv.vw || c.vy > r.zoneBottom * pv.vh);
    pv.repeated.push_back(repeats.count(upperKey(l.text)) > 0);
    sizes.push_back(l.size);
  }
  if (!sizes.empty()) {
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    pv.medianSize = sizes[sizes.size() / 2];
  }
  return pv;
}

// Reading order: per angle, the text frame's rows top first, then along the
// baseline. For text upright on the sheet that is top to bottom, left to right.
void sortReading(const PageView& pv, std::vector<size_t>& idx) {
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    const Placed &p = pv.at[a], &q = pv.at[b];
    if (p.angle == q.angle) {
      if (std::fabs(p.v - q.v) >= 0.25 * pv.page.lines[a].size) return p.v > q.v;
      return p.u0 < q.u0;
    }
    if (p.oy != q.oy) return p.oy < q.oy;
    return p.ox < q.ox;
  });
}

std::string joinLines(const PageView& pv, std::vector<size_t> idx) {
  sortReading(pv, idx);
  std::string out;
  for (size_t i : idx) out += (out.empty() ? "" : " ") + pv.page.lines[i].text;
  return out;
}

bool isAnyLabel(const std::string& text) {
  return isTitleBlockLabel(text) || numberLabel().test(trim(text)) || titleLabel().test(trim(text)) ||
         isScaleLabel(text);
}

// The name of a field (not a value such as a date or a bare number): a
// field's value never reads so.
bool isFieldName(const std::string& text) {
  static const Regex name(
      "^(?:SHEET|SCALE|DATE|DRAWN|CHECKED|PROJECT|ISSUED|JOB|NO|REV|REVISION|DESCRIPTION|BY|APPROVED|SEAL|OF)\\b|:$",
      true);
  return name.test(trim(text)) || numberLabel().test(trim(text)) || titleLabel().test(trim(text)) ||
         isScaleLabel(text);
}

// Text that can name a sheet: three letters in a row, no label, number,
// date or scale, and not the set's own.
bool titleLike(const PageView& pv, size_t i) {
  const std::string& t = pv.page.lines[i].text;
  static const Regex threeLetters("[A-Za-z\u0370-\u03FF\u0400-\u04FF]{3}");
  // One code alone (-TSD01, HTT4) is a mark or a number's piece, not a title.
  static const Regex code("^[-.]?(?=[^ ]*\\d)[A-Za-z0-9./-]{1,12}$");
  return !pv.repeated[i] && utf16Length(t) >= 3 && threeLetters.test(t) && !isAnyLabel(t) && !isSheetNumber(t) &&
         !code.test(t) && !hasScale(t);
}

// The places label line i's value may be: the nearest line beside it on its
// baseline, then the nearest under it; a field name found there is the next
// field, not a value. The caller takes the first that reads as its value.
std::vector<size_t> labelValues(const PageView& pv, size_t i, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  const Placed& L = pv.at[i];
  double s = lines[i].size;
  std::optional<size_t> beside, under;
  double besideGap = 0, underGap = 0;
  for (size_t j = 0; j < lines.size(); ++j) {
    if (j == i || pv.at[j].angle != L.angle) continue;
    const Placed& P = pv.at[j];
    if (std::fabs(P.v - L.v) < r.besideBaseline * s) {
      double gap = P.u0 - L.u1;
      if (gap > -0.1 * s && gap <= r.besideReach * s && (!beside || gap < besideGap)) {
        beside = j;
        besideGap = gap;
      }
      continue;
    }
    if (!(P.v < L.v)) continue;
    double gap = (L.v - 0.22 * s) - (P.v + 0.85 * lines[j].size);
    bool overlaps = P.u1 > L.u0 - s && P.u0 < L.u1 + r.underSlack * s;
    if (gap <= r.underReach * s && overlaps && (!under || gap < underGap)) {
      under = j;
      underGap = gap;
    }
  }
  std::vector<size_t> out;
  if (beside && !isFieldName(lines[*beside].text)) out.push_back(*beside);
  if (under && !isFieldName(lines[*under].text)) out.push_back(*under);
  return out;
}

// The lines stacked under line j that continue it: the same size, each one
// line step below the last and overlapping it.
std::vector<size_t> stackFrom(const PageView& pv, size_t j) {
  const auto& lines = pv.page.lines;
  std::vector<size_t> stack = {j};
  for (bool grew = true; grew;) {
    grew = false;
    size_t last = stack.back();
    const Placed& P = pv.at[last];
    double s = lines[last].size;
    for (size_t k = 0; k < lines.size(); ++k) {
      const Placed& Q = pv.at[k];
      if (Q.angle != P.angle || std::find(stack.begin(), stack.end(), k) != stack.end()) continue;
      double step = P.v - Q.v;
      if (step > 0.3 * s && step <= 1.6 * s && std::fabs(lines[k].size - s) <= 0.2 * s && Q.u1 > P.u0 &&
          Q.u0 < P.u1 && titleLike(pv, k)) {
        stack.push_back(k);
        grew = true;
        break;
      }
    }
  }
  return stack;
}

// The line under a number that carries on with "-" or "." (SC20 over -TN01).
std::optional<std::string> continuedNumber(const PageView& pv, size_t i) {
  const auto& lines = pv.page.lines;
  const Placed& P = pv.at[i];
  double s = lines[i].size;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Placed& Q = pv.at[k];
    if (k == i || Q.angle != P.angle) continue;
    const std::string& t = lines[k].text;
    if (t.empty() || (t[0] != '-' && t[0] != '.')) continue;
    double step = P.v - Q.v;
    if (step > 0.3 * s && step <= 1.6 * s && std::fabs(lines[k].size - s) <= 0.18 * s && Q.u1 > P.u0 && Q.u0 < P.u1) {
      std::string joined = removeSpace(toUpper(lines[i].text + t));
      if (fieldCode().test(joined)) return joined;
    }
  }
  return std::nullopt;
}

// How a number was read, the surest first wins: the value of a number
// field, a code that reads as a sheet number, the n of "SHEET n OF m" (which
// may count the sheets rather than name them).
enum class NumberSource { none, sheetOf, code, field };

struct NumberChoice {
  int line = -1;
  std::string number;
  NumberSource source = NumberSource::none;
};

double cornerScore(const PageView& pv, size_t i) {
  return pv.page.lines[i].size * (1 + 0.6 * (pv.at[i].ox / pv.vw + pv.at[i].oy / pv.vh));
}

// Every reading of a number on the page, each with its corner score.
std::vector<std::pair<NumberChoice, double>> numberCandidates(const PageView& pv, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  std::vector<std::pair<NumberChoice, double>> out;
  auto offer = [&](size_t i, std::string number, NumberSource source) {
    out.push_back({NumberChoice{static_cast<int>(i), std::move(number), source}, cornerScore(pv, i)});
  };
  static const Regex sheetOf("^SHEET\\s+(\\S{1,8})\\s+OF\\s+\\d{1,3}$", true);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!pv.inZone[i]) continue;
    const std::string t = trim(lines[i].text);
    if (auto m = sheetOf.exec(t)) {
      if (auto n = fieldNumberOf(m->group(1))) offer(i, *n, NumberSource::sheetOf);
      continue;
    }
    if (numberLabel().test(t)) {
      for (size_t v : labelValues(pv, i, r)) {
        auto n = continuedNumber(pv, v);
        if (!n) n = fieldNumberOf(lines[v].text);
        if (n) {
          offer(v, *n, NumberSource::field);
          break;
        }
      }
      continue;
    }
    auto n = sheetNumberOf(t);
    if (!n) continue;
    // "SHEET NO. C-3" in one line is a field with its value.
    bool labelled = toUpper(t).starts_with("SHEET");
    if (!labelled && lines.size() >= r.ordinaryLines && !(lines[i].size >= r.numberOverMedian * pv.medianSize)) continue;
    // Never the front of a longer code carried on the next line.
    if (auto longer = continuedNumber(pv, i)) n = longer;
    offer(i, *n, labelled ? NumberSource::field : NumberSource::code);
  }
  return out;
}

// The surest reading, then the highest score, the earlier on a tie; a number
// that the set reads on (nearly) every sheet — a route, project or job name —
// names no sheet.
NumberChoice chooseNumber(const std::vector<std::pair<NumberChoice, double>>& candidates,
                          const std::set<std::string>& setNumbers) {
  NumberChoice best;
  double bestScore = 0;
  for (const auto& [c, score] : candidates) {
    if (setNumbers.count(c.number)) continue;
    if (best.source > c.source || (best.source == c.source && !(score > bestScore))) continue;
    best = c;
    bestScore = score;
  }
  return best;
}

// The title around number line n: the spec'd window, its largest lines.
std::string titleAroundNumber(const PageView& pv, size_t n, double minShare, double below) {
  const auto& lines = pv.page.lines;
  double sN = lines[n].size;
  std::vector<size_t> candidates;
  double largest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == n) continue;
    const TextLine& l = lines[i];
    // Position and size first: the patterns are the costly part.
    if (l.size < minShare * sN) continue;
    double up = pv.at[n].cy - pv.at[i].cy;
    if (!(up > -below * sN && up < 9 * sN) || !(std::fabs(pv.at[i].cx - pv.at[n].cx) < 240)) continue;
    if (pv.repeated[i] || utf16Length(l.text) < 3 || isAnyLabel(l.text) || isSheetNumber(l.text) || hasScale(l.text))
      continue;
    candidates.push_back(i);
    largest = std::max(largest, l.size);
  }
  std::vector<size_t> chosen;
  for (size_t i : candidates)
    if (lines[i].size >= 0.9 * largest) chosen.push_back(i);
  return joinLines(pv, chosen);
}

// In the number's own column, at any size: the nearest line above or just
// under it that can name a sheet, with the lines of its size stacked with it
// (a small title printed over the number, a title box higher up the strip).
std::string titleNearNumber(const PageView& pv, size_t n, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  double sN = lines[n].size;
  const Placed& N = pv.at[n];
  auto inColumn = [&](size_t i) {
    const Placed& P = pv.at[i];
    double up = N.cy - P.cy;
    return i != n && pv.inZone[i] && P.vx1 > N.vx0 && P.vx0 < N.vx1 && up > -r.nearBelow * sN && up < 9 * sN &&
           titleLike(pv, i);
  };
  std::optional<size_t> nearest;
  for (size_t i = 0; i < lines.size(); ++i)
    if (inColumn(i) && (!nearest || std::fabs(pv.at[i].cy - N.cy) < std::fabs(pv.at[*nearest].cy - N.cy))) nearest = i;
  if (!nearest) return "";
  const TextLine& c = lines[*nearest];
  const Placed& C = pv.at[*nearest];
  std::vector<size_t> cell;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Placed& P = pv.at[i];
    if (i == *nearest || (i != n && P.angle == C.angle && std::fabs(lines[i].size - c.size) <= 0.1 * c.size &&
                          std::fabs(P.v - C.v) <= 3 * c.size && P.u1 > C.u0 && P.u0 < C.u1 && titleLike(pv, i)))
      cell.push_back(i);
  }
  return joinLines(pv, cell);
}

// The value beside or under a title label; labels in the title-block zone
// first, else the first label on the sheet.
std::string labelledTitle(const PageView& pv, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  std::optional<size_t> label;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!titleLabel().test(trim(lines[i].text))) continue;
    if (!label || (pv.inZone[i] && !pv.inZone[*label])) label = i;
    if (pv.inZone[i]) break;
  }
  if (!label) return "";
  auto values = labelValues(pv, *label, r);
  if (values.empty()) return "";
  auto v = values.begin();
  // The value beside the label is taken whatever it reads; one under it
  // carries on over the lines stacked below it.
  if (std::fabs(pv.at[*v].v - pv.at[*label].v) < r.besideBaseline * lines[*label].size) return lines[*v].text;
  return joinLines(pv, stackFrom(pv, *v));
}

// A view's caption: the largest line over a scale field, within reach and
// overlapping it; with the lines of its row. Of all captions the one that
// scores as a number would (larger, further right and down) names the sheet.
struct Caption {
  std::string title;
  std::optional<DrawingScale> scale;
  int scaleLine = -1;
};

Caption viewCaption(const PageView& pv, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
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
      if (!cap || lines[i].size > lines[*cap].size ||
          (lines[i].size == lines[*cap].size && C.v < pv.at[*cap].v))
        cap = i;
    }
    if (!cap) continue;
    double score = cornerScore(pv, *cap);
    if (best.scaleLine >= 0 && !(score > bestScore)) continue;
    const TextLine& c = lines[*cap];
    // The pieces of the caption's row, each within reach of the next. They may
    // repeat across the set ("План" on every floor plan): the caption as a
    // whole does not.
    std::vector<size_t> row;
    for (size_t i = 0; i < lines.size(); ++i)
      if (pv.at[i].angle == pv.at[*cap].angle && std::fabs(pv.at[i].v - pv.at[*cap].v) < 0.25 * c.size &&
          std::fabs(lines[i].size - c.size) <= 0.1 * c.size && (i == *cap || !hasScale(lines[i].text)))
        row.push_back(i);
    std::sort(row.begin(), row.end(), [&](size_t a, size_t b) { return pv.at[a].u0 < pv.at[b].u0; });
    size_t at = std::find(row.begin(), row.end(), *cap) - row.begin(), first = at, last = at;
    auto near = [&](size_t a, size_t b) { return pv.at[b].u0 - pv.at[a].u1 <= r.rowGap * c.size; };
    while (first > 0 && near(row[first - 1], row[first])) --first;
    while (last + 1 < row.size() && near(row[last], row[last + 1])) ++last;
    best = {joinLines(pv, {row.begin() + first, row.begin() + last + 1}), field, static_cast<int>(s)};
    bestScore = score;
  }
  return best;
}

// The scale field nearest to the number's origin in the zone; HORZ and VERT
// scales of a profile are not the sheet's.
std::optional<std::string> scaleNearNumber(const PageView& pv, size_t n, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  static const Regex axis("HORZ|VERT", true);
  std::optional<std::string> scale;
  double nearest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!pv.inZone[i] || axis.test(lines[i].text)) continue;
    std::optional<DrawingScale> s = readScaleField(lines[i].text);
    if (!s && isScaleLabel(lines[i].text))
      for (size_t v : labelValues(pv, i, r))
        if ((s = readScaleValue(lines[v].text))) break;
    if (!s) continue;
    double d = std::hypot(lines[i].x - lines[n].x, lines[i].y - lines[n].y);
    if (!scale || d < nearest) {
      scale = s->text;
      nearest = d;
    }
  }
  return scale;
}

// A line of a block of three or more lines: a note, not a heading.
bool inParagraph(const PageText& page, const TextLine& l) {
  for (const auto& b : page.blocks) {
    if (b.lines.size() < 3 || l.x0 < b.x0 || l.x1 > b.x1 || l.y0 < b.y0 || l.y1 > b.y1) continue;
    for (const auto& m : b.lines)
      if (m.x == l.x && m.y == l.y && m.text == l.text) return true;
  }
  return false;
}

struct Reading {
  Sheet sheet;
  NumberChoice number;
};

// The sheet of one page; forced, when given, is the number line the set's
// other sheets show it at.
Reading readPage(const PageText& page, const std::set<std::string>& repeats, const std::set<std::string>& setNumbers,
                 const TitleBlockRules& r, std::optional<NumberChoice> forced = std::nullopt) {
  PageView pv = viewOf(page, repeats, r);
  const auto& lines = page.lines;
  NumberChoice N = forced ? *forced : chooseNumber(numberCandidates(pv, r), setNumbers);

  std::string title;
  std::optional<std::string> scale;
  std::optional<Caption> caption;
  auto captionOnce = [&]() -> const Caption& {
    if (!caption) caption = viewCaption(pv, r);
    return *caption;
  };
  if (N.line >= 0) {
    size_t n = static_cast<size_t>(N.line);
    double sN = lines[n].size;
    title = titleAroundNumber(pv, n, 0.55, 1);
    scale = scaleNearNumber(pv, n, r);
    if (title.empty()) title = labelledTitle(pv, r);
    if (title.empty()) title = captionOnce().title;
    if (title.empty()) title = titleNearNumber(pv, n, r);
    if (title.empty()) {
      // A large heading elsewhere on the sheet. Only a line above 1.2 x
      // size(N) can win, so smaller ones need no pattern test.
      static const Regex threeLetters("[A-Za-z]{3}");
      const TextLine* largestLine = nullptr;
      for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        // Not in the title-block zone: what the rules around the number left
        // there is a note or a stamp, not the drawing's heading.
        if (!(l.size > 1.2 * sN) || (largestLine && !(l.size > largestLine->size)) || pv.repeated[i] ||
            pv.inZone[i] || inParagraph(page, l))
          continue;
        if (utf16Length(l.text) < 4 || isSheetNumber(l.text) || !threeLetters.test(l.text)) continue;
        largestLine = &l;
      }
      if (largestLine) title = largestLine->text;
    }
  } else {
    title = labelledTitle(pv, r);
    // A sheet without a title block is named by its main view's caption,
    // and drawn at that view's scale.
    if (title.empty() && !captionOnce().title.empty()) {
      title = captionOnce().title;
      scale = captionOnce().scale->text;
    }
    // Else its heading: the largest text, when it stands out, with the lines
    // stacked under it.
    if (title.empty()) {
      std::optional<size_t> top;
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size > r.headingOverMedian * pv.medianSize && (!top || lines[i].size > lines[*top].size) &&
            titleLike(pv, i))
          top = i;
      if (top) title = joinLines(pv, stackFrom(pv, *top));
    }
  }

  Reading out;
  Sheet& sheet = out.sheet;
  sheet.page = page.page;
  sheet.number = N.number;
  sheet.title = squish(title);
  sheet.scale = scale;
  sheet.kind = page.kind;
  sheet.widthIn = roundTenth(pv.vw / 72);
  sheet.heightIn = roundTenth(pv.vh / 72);
  out.number = N;
  return out;
}

// The keys found on (nearly) every page, from each page's own set of keys.
std::set<std::string> onMostPages(const std::vector<std::set<std::string>>& perPage, const TitleBlockRules& r) {
  std::set<std::string> out;
  if (perPage.size() < r.repeatSheets) return out;
  std::map<std::string, int> count;
  for (const auto& keys : perPage)
    for (const auto& k : keys) ++count[k];
  double need = r.repeatShare * static_cast<double>(perPage.size());
  for (const auto& [k, c] : count)
    if (c >= need) out.insert(k);
  return out;
}

// The texts printed on (nearly) every sheet of the set.
std::set<std::string> setRepeats(const std::vector<PageText>& pages, const TitleBlockRules& r) {
  std::vector<std::set<std::string>> perPage;
  for (const auto& page : pages) {
    perPage.emplace_back();
    for (const auto& l : page.lines) perPage.back().insert(upperKey(l.text));
  }
  return onMostPages(perPage, r);
}

// The numbers read on (nearly) every sheet of the set.
std::set<std::string> setNumberRepeats(const std::vector<PageText>& pages, const std::set<std::string>& repeats,
                                       const TitleBlockRules& r) {
  std::vector<std::set<std::string>> perPage;
  for (const auto& page : pages) {
    perPage.emplace_back();
    for (const auto& [c, score] : numberCandidates(viewOf(page, repeats, r), r)) perPage.back().insert(c.number);
  }
  return onMostPages(perPage, r);
}

// A sheet whose number was not read takes the code printed where, and as
// large as, the set prints its numbers on two or more other sheets (a number
// without digits, such as AC, is read so).
void numberFromSamePlace(const std::vector<PageText>& pages, const std::set<std::string>& repeats,
                         std::vector<Reading>& readings, const TitleBlockRules& r) {
  struct Spot {
    double fx, fy, size;
  };
  std::vector<Spot> spots;
  for (size_t k = 0; k < readings.size(); ++k) {
    if (readings[k].number.line < 0) continue;
    const PageText& p = pages[k];
    const TextLine& l = p.lines[readings[k].number.line];
    ViewPoint c = toView(p, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
    spots.push_back({c.vx / c.vw, c.vy / c.vh, l.size});
  }
  static const Regex shortCode("^[A-Z0-9][A-Z0-9.-]{0,7}$");
  for (size_t k = 0; k < readings.size(); ++k) {
    if (!readings[k].sheet.number.empty()) continue;
    const PageText& p = pages[k];
    for (size_t i = 0; i < p.lines.size(); ++i) {
      const TextLine& l = p.lines[i];
      std::string t = removeSpace(toUpper(l.text));
      if (!shortCode.test(t) || repeats.count(upperKey(l.text))) continue;
      ViewPoint c = toView(p, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
      int agree = 0;
      for (const Spot& s : spots)
        if (std::fabs(l.size - s.size) <= r.sameSize * s.size && std::fabs(c.vx / c.vw - s.fx) * c.vw <= r.samePlace * s.size &&
            std::fabs(c.vy / c.vh - s.fy) * c.vh <= r.samePlace * s.size)
          ++agree;
      if (agree >= 2) {
        readings[k] = readPage(p, repeats, {}, r, NumberChoice{static_cast<int>(i), t, NumberSource::code});
        break;
      }
    }
  }
}

}  // namespace

bool isSheetNumber(std::string_view text) { return numberPattern().test(toUpper(trim(text))); }
bool isTitleBlockLabel(std::string_view text) { return labelPattern().test(trim(text)); }

std::string findScale(std::string_view text) {
  auto s = readScale(text);
  return s ? s->text : "";
}

Sheet readTitleBlock(const PageText& page) { return readPage(page, {}, {}, TitleBlockRules{}).sheet; }

std::vector<Sheet> indexSheets(const std::vector<PageText>& pages, const TitleBlockRules& rules) {
  std::set<std::string> repeats = setRepeats(pages, rules);
  std::set<std::string> setNumbers = setNumberRepeats(pages, repeats, rules);
  std::vector<Reading> readings;
  for (const auto& page : pages) readings.push_back(readPage(page, repeats, setNumbers, rules));
  numberFromSamePlace(pages, repeats, readings, rules);

  std::vector<Sheet> sheets;
  std::map<std::string, int> seen;
  for (size_t k = 0; k < readings.size(); ++k) {
    Sheet s = std::move(readings[k].sheet);
    std::string base = s.number.empty() ? "Page " + std::to_string(pages[k].page + 1) : s.number;
    int n = ++seen[base];
    s.label = n == 1 ? base : base + " (" + std::to_string(n) + ")";
    sheets.push_back(std::move(s));
  }
  return sheets;
}

std::set<std::string> familiesOf(const std::vector<Sheet>& sheets) {
  static const Regex civilNumber("^C\\d", true);
  static const Regex civilTitle("SITE|GRADING|DRAINAGE|PAVING|UTILIT|EROSION|SIGNING|PAVEMENT MARKING|TREE|CIVIL|STORM",
                                true);
  static const Regex buildingNumber("^A\\d", true);
  static const Regex buildingTitle("FLOOR PLAN|ELEVATION|WINDOW|DOOR|GLAZING|STOREFRONT", true);
  std::set<std::string> families = {"any"};
  bool civil = false, building = false;
  for (const auto& s : sheets) {
    civil = civil || civilNumber.test(s.number) || civilTitle.test(s.title);
    building = building || buildingNumber.test(s.number) || buildingTitle.test(s.title);
  }
  if (!civil && !building) civil = building = true;
  if (civil) families.insert("civil");
  if (building) families.insert("building");
  return families;
}

}  // namespace engine
