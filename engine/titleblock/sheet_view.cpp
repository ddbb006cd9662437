#include "engine/titleblock/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/sheet/location.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/titleblock/field_labels.h"
#include "engine/titleblock/title_block.h"

namespace engine::titleblock {

namespace {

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

}  // namespace

std::string upperKey(const std::string& text) { return toUpper(squish(text)); }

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

std::string joinLines(const PageView& pv, std::vector<size_t> idx) {
  sortReading(pv, idx);
  std::string out;
  for (size_t i : idx) out += (out.empty() ? "" : " ") + pv.page.lines[i].text;
  return out;
}

double cornerScore(const PageView& pv, size_t i) {
  return pv.page.lines[i].size * (1 + 0.6 * (pv.at[i].ox / pv.vw + pv.at[i].oy / pv.vh));
}

bool titleLike(const PageView& pv, size_t i) {
  const std::string& t = pv.page.lines[i].text;
  static const Regex threeLetters("[A-Za-z\u0370-\u03FF\u0400-\u04FF]{3}");
  // One code alone (-TSD01, HTT4) is a mark or a number's piece, not a title.
  static const Regex code("^[-.]?(?=[^ ]*\\d)[A-Za-z0-9./-]{1,12}$");
  return !pv.repeated[i] && utf16Length(t) >= 3 && threeLetters.test(t) && !isAnyLabel(t) && !isSheetNumber(t) &&
         !code.test(t) && !hasScale(t);
}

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

bool besideLabel(const PageView& pv, size_t label, size_t v, const TitleBlockRules& r) {
  return std::fabs(pv.at[v].v - pv.at[label].v) < r.besideBaseline * pv.page.lines[label].size;
}

bool continuesBelow(const PageView& pv, size_t above, size_t k, const TitleBlockRules& r) {
  const Placed &P = pv.at[above], &Q = pv.at[k];
  double s = pv.page.lines[above].size, step = P.v - Q.v;
  return k != above && Q.angle == P.angle && step > 0.3 * s && step <= r.lineStep * s &&
         std::fabs(pv.page.lines[k].size - s) <= r.lineSize * s && Q.u1 > P.u0 && Q.u0 < P.u1;
}

std::vector<size_t> stackFrom(const PageView& pv, size_t j, const TitleBlockRules& r) {
  std::vector<size_t> stack = {j};
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < pv.page.lines.size() && !grew; ++k) {
      if (std::find(stack.begin(), stack.end(), k) != stack.end() || !continuesBelow(pv, stack.back(), k, r) ||
          !titleLike(pv, k))
        continue;
      stack.push_back(k);
      grew = true;
    }
  }
  return stack;
}

bool inParagraph(const PageText& page, const TextLine& l) {
  for (const auto& b : page.blocks) {
    if (b.lines.size() < 3 || l.x0 < b.x0 || l.x1 > b.x1 || l.y0 < b.y0 || l.y1 > b.y1) continue;
    for (const auto& m : b.lines)
      if (m.x == l.x && m.y == l.y && m.text == l.text) return true;
  }
  return false;
}

}  // namespace engine::titleblock
