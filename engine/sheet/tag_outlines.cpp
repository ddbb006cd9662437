#include "engine/sheet/tag_outlines.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

#include "engine/paths/vector_paths.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

struct Pt {
  double x, y;
};

// Distance of p from the segment a-b.
double offSegment(Pt p, Pt a, Pt b) {
  double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Douglas-Peucker over pts[a..b]: marks the points that stay.
void simplify(const std::vector<Pt>& pts, size_t a, size_t b, double tol, std::vector<bool>& keep) {
  if (b <= a + 1) return;
  double worst = -1;
  size_t at = a;
  for (size_t i = a + 1; i < b; ++i) {
    double d = offSegment(pts[i], pts[a], pts[b]);
    if (d > worst) worst = d, at = i;
  }
  if (worst <= tol) return;
  keep[at] = true;
  simplify(pts, a, at, tol, keep);
  simplify(pts, at, b, tol, keep);
}

// The closed outline resampled at n points evenly along its length.
std::vector<Pt> resampled(const std::vector<Pt>& ring, size_t n) {
  std::vector<double> at(ring.size() + 1, 0);
  for (size_t i = 0; i < ring.size(); ++i) {
    const Pt &a = ring[i], &b = ring[(i + 1) % ring.size()];
    at[i + 1] = at[i] + std::hypot(b.x - a.x, b.y - a.y);
  }
  std::vector<Pt> out;
  if (!(at.back() > 0)) return out;
  size_t seg = 0;
  for (size_t k = 0; k < n; ++k) {
    double d = at.back() * static_cast<double>(k) / static_cast<double>(n);
    while (seg + 1 < ring.size() && at[seg + 1] < d) ++seg;
    const Pt &a = ring[seg], &b = ring[(seg + 1) % ring.size()];
    double len = at[seg + 1] - at[seg], t = len > 0 ? (d - at[seg]) / len : 0;
    out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
  }
  return out;
}

Box boxOfPoints(const double* p, size_t n) {
  Box b{p[0], p[1], p[0], p[1]};
  for (size_t i = 1; i < n; ++i) {
    b.x0 = std::min(b.x0, p[2 * i]), b.x1 = std::max(b.x1, p[2 * i]);
    b.y0 = std::min(b.y0, p[2 * i + 1]), b.y1 = std::max(b.y1, p[2 * i + 1]);
  }
  return b;
}

double area(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

}  // namespace

TagOutline shapeOf(const std::vector<double>& flat, const TagOutlineRules& r) {
  TagOutline out;
  const size_t n = flat.size() / 2;
  if (n < 3) return out;
  out.box = boxOfPoints(flat.data(), n);
  const double cx = (out.box.x0 + out.box.x1) / 2, cy = (out.box.y0 + out.box.y1) / 2;
  const double hw = (out.box.x1 - out.box.x0) / 2, hh = (out.box.y1 - out.box.y0) / 2;
  if (!(hw > 0) || !(hh > 0)) return out;
  std::vector<Pt> ring;
  for (size_t i = 0; i < n; ++i) {
    Pt p{flat[2 * i], flat[2 * i + 1]};
    if (ring.empty() || std::hypot(p.x - ring.back().x, p.y - ring.back().y) > 1e-6) ring.push_back(p);
  }
  while (ring.size() > 1 && std::hypot(ring.front().x - ring.back().x, ring.front().y - ring.back().y) < 1e-6)
    ring.pop_back();
  if (ring.size() < 3) return out;

  // An ellipse keeps its distance from the centre, relative to its box.
  double lo = 1e9, hi = 0;
  for (const Pt& p : resampled(ring, 96)) {
    double d = std::hypot((p.x - cx) / hw, (p.y - cy) / hh);
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
  if (lo > 0 && hi / lo <= r.ellipseSpread) {
    out.shape = OutlineShape::ellipse;
    return out;
  }

  // The vertices of the outline simplified, from its first point and the
  // point farthest from it round both ways.
  size_t far = 0;
  for (size_t i = 1; i < ring.size(); ++i)
    if (std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y) >
        std::hypot(ring[far].x - ring[0].x, ring[far].y - ring[0].y))
      far = i;
  std::vector<Pt> closed = ring;
  closed.push_back(ring.front());
  std::vector<bool> keep(closed.size(), false);
  keep[0] = keep[far] = keep.back() = true;
  const double tol = r.simplify * 2 * std::min(hw, hh);
  simplify(closed, 0, far, tol, keep);
  simplify(closed, far, closed.size() - 1, tol, keep);
  std::vector<Pt> v;
  for (size_t i = 0; i + 1 < closed.size(); ++i)
    if (keep[i]) v.push_back(closed[i]);
  std::vector<Pt> corners;
  std::vector<double> turns;
  for (size_t i = 0; i < v.size(); ++i) {
    const Pt &a = v[(i + v.size() - 1) % v.size()], &b = v[i], &c = v[(i + 1) % v.size()];
    double t = std::fabs(std::remainder(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x),
                                        2 * std::numbers::pi)) *
               180 / std::numbers::pi;
    if (t > r.cornerTurn) corners.push_back(b), turns.push_back(t);
  }
  out.corners = static_cast<int>(corners.size());
  auto turnsWithin = [&](double a, double b) {
    return std::all_of(turns.begin(), turns.end(), [&](double t) { return t >= a && t <= b; });
  };
  if (corners.size() == 4 && v.size() == 4 && turnsWithin(60, 120)) {
    bool atCorners = std::all_of(corners.begin(), corners.end(), [&](const Pt& p) {
      return std::fabs(std::fabs(p.x - cx) - hw) <= r.cornerAt * 2 * hw &&
             std::fabs(std::fabs(p.y - cy) - hh) <= r.cornerAt * 2 * hh;
    });
    out.shape = atCorners ? OutlineShape::box : OutlineShape::diamond;
  } else if (corners.size() == 6 && v.size() == 6 && turnsWithin(40, 80)) {
    out.shape = OutlineShape::hexagon;
  } else {
    // A box with rounded ends or corners fills most of its box.
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
      const Pt &a = ring[i], &b = ring[(i + 1) % ring.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    double share = std::fabs(twice) / 2 / (4 * hw * hh);
    if (share >= r.roundedFill && share < r.boxFill) out.shape = OutlineShape::rounded;
  }
  return out;
}

std::vector<TagOutline> tagOutlines(const PageText& page, const DrawnPaths& paths, const TagOutlineRules& r) {
  std::vector<TagOutline> out;
  // The texts a tag may write: a code of letters, digits and points, dashes
  // or slashes, without spaces.
  static const Regex code("^[A-Za-z0-9][A-Za-z0-9./-]*$");
  std::vector<size_t> texts;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const TextLine& l = page.lines[i];
    std::string t = trim(l.text);
    if (l.size > 0 && utf16Length(t) <= r.textChars && code.test(t)) texts.push_back(i);
  }
  if (texts.empty()) return out;
  // The grid cells within reach of those texts, over the page's box: only
  // strokes there are kept.
  const long columns = std::max(1L, static_cast<long>(std::ceil(page.width / r.cell)) + 1);
  const long rows = std::max(1L, static_cast<long>(std::ceil(page.height / r.cell)) + 1);
  auto cellOf = [&](double v, double origin) { return static_cast<long>(std::floor((v - origin) / r.cell)); };
  auto cellAt = [&](long gx, long gy) -> long {
    return gx < 0 || gy < 0 || gx >= columns || gy >= rows ? -1 : gy * columns + gx;
  };
  std::vector<std::vector<uint32_t>> grid(static_cast<size_t>(columns * rows));
  std::vector<bool> wanted(grid.size(), false);
  double largest = 0;
  for (size_t i : texts) {
    const TextLine& l = page.lines[i];
    largest = std::max(largest, l.size);
    const double reach = r.reach * l.size, cx = (l.x0 + l.x1) / 2, cy = (l.y0 + l.y1) / 2;
    for (long gx = cellOf(cx - reach, page.ox); gx <= cellOf(cx + reach, page.ox); ++gx)
      for (long gy = cellOf(cy - reach, page.oy); gy <= cellOf(cy + reach, page.oy); ++gy)
        if (long c = cellAt(gx, gy); c >= 0) wanted[static_cast<size_t>(c)] = true;
  }
  // The short strokes there (an outline's sides; a wall is longer), by the
  // cells they cross, with the box of the path each belongs to.
  struct Segment {
    Pt a, b;
    uint32_t span;
  };
  std::vector<Segment> segments;
  std::vector<Box> spanBox(paths.spans.size());
  std::vector<bool> closedPath(paths.spans.size(), false);
  const double longest = r.reach * largest;
  for (uint32_t s = 0; s < paths.spans.size(); ++s) {
    const auto& span = paths.spans[s];
    if (span.points < 2) continue;
    const double* p = paths.pts.data() + span.first;
    spanBox[s] = boxOfPoints(p, span.points);
    const bool closes = span.closedByPainting && span.points >= 3;
    const uint32_t last = span.points - 1;
    closedPath[s] = span.points >= 3 && span.points <= r.mostPoints &&
                    (closes || std::hypot(p[2 * last] - p[0], p[2 * last + 1] - p[1]) <=
                                   0.05 * std::max(spanBox[s].x1 - spanBox[s].x0, spanBox[s].y1 - spanBox[s].y0));
    for (uint32_t i = 0; i + 1 < span.points + (closes ? 1u : 0u); ++i) {
      const uint32_t j = (i + 1) % span.points;
      Pt a{p[2 * i], p[2 * i + 1]}, b{p[2 * j], p[2 * j + 1]};
      if (std::hypot(b.x - a.x, b.y - a.y) > longest) continue;
      bool kept = false;
      for (long gx = cellOf(std::min(a.x, b.x), page.ox); gx <= cellOf(std::max(a.x, b.x), page.ox); ++gx)
        for (long gy = cellOf(std::min(a.y, b.y), page.oy); gy <= cellOf(std::max(a.y, b.y), page.oy); ++gy)
          if (long c = cellAt(gx, gy); c >= 0 && wanted[static_cast<size_t>(c)]) {
            grid[static_cast<size_t>(c)].push_back(static_cast<uint32_t>(segments.size()));
            kept = true;
          }
      if (kept) segments.push_back({a, b, s});
    }
  }
  if (segments.empty()) return out;
  for (size_t i : texts) {
    const TextLine& l = page.lines[i];
    const double m = r.slack * l.size, reach = r.reach * l.size;
    const Pt c{(l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2};
    // The strokes within reach, but a mask's: a path that lies within the
    // text's own box is drawn behind or over the text, not around it.
    std::vector<const Segment*> near;
    std::vector<uint32_t> seen;
    for (long gx = cellOf(c.x - reach, page.ox); gx <= cellOf(c.x + reach, page.ox); ++gx)
      for (long gy = cellOf(c.y - reach, page.oy); gy <= cellOf(c.y + reach, page.oy); ++gy)
        if (long cell = cellAt(gx, gy); cell >= 0)
          for (uint32_t k : grid[static_cast<size_t>(cell)]) seen.push_back(k);
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (uint32_t k : seen) {
      const Box& b = spanBox[segments[k].span];
      if (b.x0 >= l.x0 - m && b.x1 <= l.x1 + m && b.y0 >= l.y0 - m && b.y1 <= l.y1 + m) continue;
      near.push_back(&segments[k]);
    }
    // A closed path around the text: one that clears the text all round,
    // else, where a symbol is drawn as tight as its text's nominal box, a
    // stroked one that holds the text's run (a filled box that tight masks
    // the text). The smallest; of paths of one box, the drawn shape before a
    // plain rectangle behind it.
    const bool level = std::fabs(std::sin(radians(l.angle))) < 0.7;
    std::vector<uint32_t> clear, tight;
    for (uint32_t k : seen) {
      const uint32_t sp = segments[k].span;
      if (!closedPath[sp]) continue;
      const Box& b = spanBox[sp];
      if (b.x1 - b.x0 > reach || b.y1 - b.y0 > reach || b.x0 > c.x || b.x1 < c.x || b.y0 > c.y || b.y1 < c.y) continue;
      if (b.x0 <= l.x0 - m && b.x1 >= l.x1 + m && b.y0 <= l.y0 - m && b.y1 >= l.y1 + m) {
        clear.push_back(sp);
      } else if (!paths.spans[sp].closedByPainting &&
                 (level ? b.x0 <= l.x0 + m && b.x1 >= l.x1 - m : b.y0 <= l.y0 + m && b.y1 >= l.y1 - m)) {
        tight.push_back(sp);
      }
    }
    std::vector<uint32_t>& held = clear.empty() ? tight : clear;
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::stable_sort(held.begin(), held.end(),
                     [&](uint32_t x, uint32_t y) { return area(spanBox[x]) < area(spanBox[y]); });
    std::optional<TagOutline> best;
    for (uint32_t sp : held) {
      const Box& b = spanBox[sp];
      const double tie = 0.5;
      if (best && (std::fabs(b.x0 - best->box.x0) > tie || std::fabs(b.x1 - best->box.x1) > tie ||
                   std::fabs(b.y0 - best->box.y0) > tie || std::fabs(b.y1 - best->box.y1) > tie))
        break;
      const double* p = paths.pts.data() + paths.spans[sp].first;
      TagOutline o = shapeOf(std::vector<double>(p, p + 2 * paths.spans[sp].points), r);
      if (!best || (best->shape == OutlineShape::box && o.shape != OutlineShape::box)) best = o;
    }
    if (best) {
      best->line = i;
      out.push_back(*best);
      continue;
    }
    // Rays from the text's centre: each must meet a stroke within reach. A
    // text amid more strokes than a symbol has (hatching, a dense detail)
    // stands in none.
    if (near.size() > r.mostStrokes) continue;
    std::vector<double> ring;
    bool enclosed = true;
    for (int k = 0; k < r.rays && enclosed; ++k) {
      const double t = 2 * std::numbers::pi * k / r.rays, dx = std::cos(t), dy = std::sin(t);
      double nearest = reach;
      bool hit = false;
      for (const Segment* sg : near) {
        // c + u (dx, dy) = a + v (b - a)
        const double ex = sg->b.x - sg->a.x, ey = sg->b.y - sg->a.y;
        const double den = dx * ey - dy * ex;
        if (std::fabs(den) < 1e-12) continue;
        const double wx = sg->a.x - c.x, wy = sg->a.y - c.y;
        const double u = (wx * ey - wy * ex) / den, v = (wx * dy - wy * dx) / den;
        if (u > 0 && v >= 0 && v <= 1 && u <= nearest) nearest = u, hit = true;
      }
      enclosed = hit;
      ring.push_back(c.x + nearest * dx);
      ring.push_back(c.y + nearest * dy);
    }
    if (!enclosed) continue;
    TagOutline o = shapeOf(ring, r);
    // The outline holds the text: it clears its run along the baseline.
    const bool holds =
        level ? o.box.x0 <= l.x0 + m && o.box.x1 >= l.x1 - m : o.box.y0 <= l.y0 + m && o.box.y1 >= l.y1 - m;
    if (!holds) continue;
    o.line = i;
    out.push_back(o);
  }
  return out;
}

}  // namespace engine
