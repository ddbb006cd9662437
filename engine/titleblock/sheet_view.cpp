#include "engine/titleblock/sheet_view.h"

#include <algorithm>
#include <cmath>

#include "engine/sheet/ruled_lines.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/titleblock/title_block.h"

namespace engine::titleblock {

namespace {

double frameU(double x, double y, int angle) {
  double a = radians(angle);
  return x * std::cos(a) + y * std::sin(a);
}
double frameV(double x, double y, int angle) {
  double a = radians(angle);
  return -x * std::sin(a) + y * std::cos(a);
}

// Reading order: per angle, the text frame's rows top first, then along the
// baseline. For text upright on the sheet that is top to bottom, left to right.
void sortReading(const PageView& pv, std::vector<size_t>& idx) {
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    const Placed &p = pv.at[a], &q = pv.at[b];
    if (p.angle == q.angle) {
      if (std::fabs(p.v - q.v) >= 0.25 * pv.lines[a].size) return p.v > q.v;
      return p.u0 < q.u0;
    }
    if (p.oy != q.oy) return p.oy < q.oy;
    return p.ox < q.ox;
  });
}

// A word printed letter by letter with spaces between ("S H E E T  N O ."):
// its letters run together, for the patterns that read names and codes.
std::string closeUp(const std::string& text) {
  static const Regex spaced("^(?:\\S ){2,}\\S$");
  return spaced.test(text) ? removeSpace(text) : text;
}

// Letter-spaced words as a CAD program writes them glyph by glyph, the
// spacing read as spaces here and there ("T Y PIC A L", "PA V EM EN T", "O
// F"): every piece one letter, or of three pieces or more, short ones (few
// letters on average, a share of them single, none long); no digit. Their
// letters run together; the gaps between such lines part the words.
std::string closeUpLetters(const std::string& text, const TitleBlockRules& r) {
  // One pass over the bytes, code points counted by their lead bytes: most
  // lines leave at their first long word.
  size_t pieces = 0, single = 0, letters = 0, length = 0;
  auto close = [&] {
    if (length == 0) return true;
    ++pieces, letters += length, single += length == 1;
    bool ok = length <= r.spacedLongest;
    length = 0;
    return ok;
  };
  for (unsigned char c : text) {
    if (c == ' ') {
      if (!close()) return text;
    } else if (c >= '0' && c <= '9') {
      return text;
    } else if ((c & 0xC0) != 0x80) {
      ++length;
    }
  }
  if (!close() || pieces < 2) return text;
  const double n = static_cast<double>(pieces);
  bool spaced = single == pieces || (pieces >= r.spacedPieces && static_cast<double>(single) >= r.spacedShare * n &&
                                     static_cast<double>(letters) <= r.spacedAverage * n);
  return spaced ? removeSpace(text) : text;
}

// A CAD program that stretches each glyph to one width overstates the
// narrow ones (I, 1, .), so that the next glyph starts inside the last and
// the line assembler parts the word there (OVERVI|EW, ADA-136-20.|40).
// Pieces of one baseline and size whose second starts within the first's
// last glyph and runs on past it, the junction within a word (a letter on
// both sides) or within a number (a digit after a digit or a point), are one
// piece, joined without a space.
bool withinWord(const std::string& left, const std::string& right) {
  std::u32string a = toUtf32(left), b = toUtf32(right);
  if (a.empty() || b.empty()) return false;
  auto letter = [](char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x0370 && c <= 0x03FF) ||
           (c >= 0x0400 && c <= 0x04FF);
  };
  auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  char32_t x = a.back(), y = b.front();
  return (letter(x) && letter(y)) || ((digit(x) || x == U'.') && digit(y));
}

std::vector<TextLine> joinOverlaps(std::vector<TextLine> lines) {
  struct At {
    size_t i;
    int angle;
    double u0, v;
  };
  std::vector<At> at;
  for (size_t i = 0; i < lines.size(); ++i) {
    int g = wholeDirection(lines[i].angle);
    at.push_back({i, g, frameU(lines[i].x, lines[i].y, g), frameV(lines[i].x, lines[i].y, g)});
  }
  std::sort(at.begin(), at.end(), [](const At& a, const At& b) {
    if (a.angle != b.angle) return a.angle < b.angle;
    return a.v > b.v;
  });
  // Rows of pieces whose baselines lie within a quarter of the row's first
  // size, each along its baseline.
  std::vector<size_t> rowEnd(at.size());
  for (size_t i = 0; i < at.size();) {
    size_t j = i + 1;
    while (j < at.size() && at[j].angle == at[i].angle && at[i].v - at[j].v < 0.25 * lines[at[i].i].size) ++j;
    std::sort(at.begin() + i, at.begin() + j, [](const At& a, const At& b) { return a.u0 < b.u0; });
    for (size_t k = i; k < j; ++k) rowEnd[k] = j;
    i = j;
  }
  std::vector<bool> gone(lines.size(), false);
  bool any = false;
  for (size_t k = 0; k < at.size(); ++k) {
    if (gone[at[k].i]) continue;
    TextLine& a = lines[at[k].i];
    double u1 = at[k].u0 + a.w;
    for (size_t m = k + 1; m < rowEnd[k]; ++m) {
      const double s = a.size;
      if (at[m].u0 > u1) break;
      if (gone[at[m].i] || std::fabs(at[k].v - at[m].v) >= 0.25 * s) continue;
      const TextLine& b = lines[at[m].i];
      double bu1 = at[m].u0 + b.w;
      if (std::fabs(b.size - s) > 0.18 * s || !(at[m].u0 < u1 - 0.3 * s) || at[m].u0 < u1 - s || !(bu1 > u1) ||
          !withinWord(a.text, b.text))
        continue;
      a.text += b.text;
      a.w = bu1 - at[k].u0;
      a.x0 = std::min(a.x0, b.x0), a.y0 = std::min(a.y0, b.y0);
      a.x1 = std::max(a.x1, b.x1), a.y1 = std::max(a.y1, b.y1);
      u1 = bu1;
      gone[at[m].i] = true;
      any = true;
    }
  }
  if (!any) return lines;
  std::vector<TextLine> out;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!gone[i]) out.push_back(std::move(lines[i]));
  return out;
}

LineRead readOf(const std::string& raw) {
  const std::string text = closeUp(raw);
  static const Regex threeLetters("[A-Za-z\u0370-\u03FF\u0400-\u04FF]{3}");
  // One code alone (-TSD01, HTT4) is a mark or a number's piece, not a title.
  static const Regex code("^[-.]?(?=[^ ]*\\d)[A-Za-z0-9./-]{1,12}$");
  LineRead out;
  out.field = fieldKindOf(text);
  out.inlineValue = inlineField(text);
  out.code = sheetNumberOf(text);
  out.label = out.field != FieldKind::none || isTitleBlockLabel(text);
  out.scale = hasScale(text);
  out.letters = threeLetters.test(text);
  out.lone = code.test(text);
  return out;
}

}  // namespace

std::string upperKey(const std::string& text) { return toUpper(squish(text)); }

PageView viewOf(const PageText& page, const std::set<std::string>& repeats, const TitleBlockRules& r) {
  PageView pv{page, joinOverlaps(page.lines), 0, 0, {}, {}, {}, {}, {}, {}, {}, false, 1, 0, {}};
  for (auto& l : pv.lines) l.text = closeUpLetters(l.text, r);
  pv.cells.resize(pv.lines.size());
  ViewPoint size = toView(page, page.ox, page.oy);
  pv.vw = size.vw;
  pv.vh = size.vh;
  std::vector<double> sizes;
  for (const auto& l : pv.lines) {
    ViewPoint c = toView(page, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
    ViewPoint o = toView(page, l.x, l.y);
    ViewPoint a = toView(page, l.x0, l.y0), b = toView(page, l.x1, l.y1);
    int g = wholeDirection(l.angle);
    double u0 = frameU(l.x, l.y, g);
    pv.at.push_back({c.vx, c.vy, o.vx, o.vy, std::min(a.vx, b.vx), std::min(a.vy, b.vy), std::max(a.vx, b.vx),
                     std::max(a.vy, b.vy), g, u0, u0 + l.w, frameV(l.x, l.y, g)});
    pv.read.push_back(readOf(l.text));
    pv.inZone.push_back(c.vx > r.zoneRight * pv.vw || c.vy > r.zoneBottom * pv.vh);
    pv.repeated.push_back(repeats.count(upperKey(l.text)) > 0);
    pv.marks.push_back(false);
    pv.common.push_back(false);
    pv.inBlock.push_back(pv.inZone.back());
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
  for (size_t i : idx) out += (out.empty() ? "" : " ") + pv.lines[i].text;
  return out;
}

double cornerScore(const PageView& pv, size_t i) {
  return pv.lines[i].size * (1 + 0.6 * (pv.at[i].ox / pv.vw + pv.at[i].oy / pv.vh));
}

bool titleLike(const PageView& pv, size_t i) {
  const LineRead& d = pv.read[i];
  return !pv.repeated[i] && utf16Length(pv.lines[i].text) >= 3 && d.letters && !d.label && !d.code && !d.lone &&
         !d.scale;
}

std::vector<size_t> labelValues(const PageView& pv, size_t i, const TitleBlockRules& r) {
  const auto& lines = pv.lines;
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
  auto named = [&](size_t j) { return pv.read[j].field != FieldKind::none; };
  std::vector<size_t> out;
  if (beside && !named(*beside)) out.push_back(*beside);
  if (under && !named(*under)) out.push_back(*under);
  return out;
}

bool besideLabel(const PageView& pv, size_t label, size_t v, const TitleBlockRules& r) {
  return std::fabs(pv.at[v].v - pv.at[label].v) < r.besideBaseline * pv.lines[label].size;
}

bool continuesBelow(const PageView& pv, size_t above, size_t k, const TitleBlockRules& r) {
  const Placed &P = pv.at[above], &Q = pv.at[k];
  double s = pv.lines[above].size, step = P.v - Q.v;
  return k != above && Q.angle == P.angle && step > 0.3 * s && step <= r.lineStep * s &&
         std::fabs(pv.lines[k].size - s) <= r.lineSize * s && Q.u1 > P.u0 && Q.u0 < P.u1;
}

std::vector<size_t> stackFrom(const PageView& pv, size_t j, const TitleBlockRules& r) {
  std::vector<size_t> stack = {j};
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < pv.lines.size() && !grew; ++k) {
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

std::optional<Box> cellAt(const PageView& pv, double x, double y, const TitleBlockRules& r) {
  if (pv.page.ruled.empty()) return std::nullopt;
  std::optional<Box> c = cellAround(pv.page.ruled, x, y);
  if (!c) return std::nullopt;
  if (c->x1 - c->x0 > r.cellWidth * pv.page.width || c->y1 - c->y0 > r.cellHeight * pv.page.height) return std::nullopt;
  return c;
}

std::optional<Box> cellOf(const PageView& pv, size_t i, const TitleBlockRules& r) {
  if (pv.cells[i]) return *pv.cells[i];
  const TextLine& l = pv.lines[i];
  std::optional<Box> c = cellAt(pv, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2, r);
  // The cell holds the whole line: a stroke through the text (an underline,
  // a strike) closes no cell around it.
  const double slack = 0.3 * l.size;
  if (c && (l.x0 < c->x0 - slack || l.x1 > c->x1 + slack || l.y0 < c->y0 - slack || l.y1 > c->y1 + slack))
    c = std::nullopt;
  pv.cells[i] = c;
  return c;
}

std::vector<size_t> linesIn(const PageView& pv, const Box& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < pv.lines.size(); ++i) {
    const TextLine& l = pv.lines[i];
    double cx = (l.x0 + l.x1) / 2, cy = (l.y0 + l.y1) / 2;
    if (cx > b.x0 && cx < b.x1 && cy > b.y0 && cy < b.y1) out.push_back(i);
  }
  return out;
}

}  // namespace engine::titleblock
