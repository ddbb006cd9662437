#include "engine/counting/filters.h"

#include <algorithm>
#include <cmath>

#include "engine/counting/rules.h"
#include "engine/counting/tokens.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// The rotation as a multiple of 90 in [0, 360).
int quarterTurns(const PageText& page) { return ((page.rotate % 360) + 360) % 360; }

struct Point {
  double x, y;
};

Point upright(const PageText& page, double x, double y) {
  ViewPoint v = toView(page, x, y);
  return {v.vx + page.ox, v.vh - v.vy + page.oy};
}

std::string boilerKey(const TextLine& l, double grid) {
  return l.text + "|" + jsNumber(roundWhole(l.x / grid)) + "|" + jsNumber(roundWhole(l.y / grid));
}

}  // namespace

UprightLine uprightOf(const PageText& page, const TextLine& l) {
  UprightLine u;
  if (quarterTurns(page) == 0) return {l.x, l.y, l.x0, l.y0, l.x1, l.y1, l.angle};
  Point o = upright(page, l.x, l.y);
  Point a = upright(page, l.x0, l.y0), b = upright(page, l.x1, l.y1);
  u.x = o.x;
  u.y = o.y;
  u.x0 = std::min(a.x, b.x);
  u.x1 = std::max(a.x, b.x);
  u.y0 = std::min(a.y, b.y);
  u.y1 = std::max(a.y, b.y);
  u.angle = std::fmod(l.angle - quarterTurns(page) + 540.0, 360.0) - 180.0;
  return u;
}

std::vector<UprightLine> uprightLines(const PageText& page) {
  std::vector<UprightLine> out;
  out.reserve(page.lines.size());
  for (const auto& l : page.lines) out.push_back(uprightOf(page, l));
  return out;
}

RuledLines uprightRuled(const PageText& page, const RuledLines& lines) {
  if (quarterTurns(page) == 0) return lines;
  RuledLines out;
  auto add = [&](Point a, Point b) {
    if (std::fabs(a.y - b.y) <= std::fabs(a.x - b.x)) {
      out.across.push_back({(a.y + b.y) / 2, std::min(a.x, b.x), std::max(a.x, b.x)});
    } else {
      out.down.push_back({(a.x + b.x) / 2, std::min(a.y, b.y), std::max(a.y, b.y)});
    }
  };
  for (const auto& l : lines.across) add(upright(page, l.from, l.at), upright(page, l.to, l.at));
  for (const auto& l : lines.down) add(upright(page, l.at, l.from), upright(page, l.at, l.to));
  auto byLevel = [](const RuledLine& a, const RuledLine& b) {
    return a.at < b.at || (a.at == b.at && a.from < b.from);
  };
  std::sort(out.across.begin(), out.across.end(), byLevel);
  std::sort(out.down.begin(), out.down.end(), byLevel);
  return out;
}

Box pageBoxOf(const PageText& page, const Box& u) {
  if (quarterTurns(page) == 0) return u;
  // Invert upright(): viewed point first, then the page point it shows.
  auto back = [&](double ux, double uy) {
    ViewPoint size = toView(page, page.ox, page.oy);
    double vx = ux - page.ox, vy = size.vh - (uy - page.oy);
    double W = page.width, H = page.height, dx = 0, dy = 0;
    switch (quarterTurns(page)) {
      case 90:
        dx = vy, dy = vx;
        break;
      case 180:
        dx = W - vx, dy = vy;
        break;
      case 270:
        dy = H - vx, dx = W - vy;
        break;
      default:
        dx = vx, dy = H - vy;
        break;
    }
    return Point{dx + page.ox, dy + page.oy};
  };
  Point a = back(u.x0, u.y0), b = back(u.x1, u.y1);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool namesTagOrPond(const TextLine& line, const TagReadingRules& rules) {
  if (pondNameOf(trim(line.text))) return true;
  TagTokens tokens = tagTokensOf(line.text, rules);
  if (!tokens.readable) return false;
  for (const auto& t : tokens.cleaned)
    if (!t.empty() && tagRuleOf(t)) return true;
  return false;
}

SheetFilters::SheetFilters(const std::vector<PageText>& pages, const FilterRules& rules, const TagReadingRules& tags)
    : rules_(rules), tags_(tags) {
  static const Regex label("^([A-Z][A-Z .&\\/-]{0,24}\\s)?(LEGEND|KEY)\\s*:?$", true);
  for (const auto& page : pages) {
    for (const auto& l : page.lines) {
      auto& on = pagesByKey_[boilerKey(l, rules.boilerGrid)];
      if (std::find(on.begin(), on.end(), page.page) == on.end()) on.push_back(page.page);
    }
    if (static_cast<int>(legends_.size()) <= page.page) legends_.resize(page.page + 1);
    for (const auto& l : page.lines) {
      if (!label.test(trim(l.text))) continue;
      // The label's top-left corner as displayed (on an unrotated sheet the
      // page point x0, y1).
      ViewPoint a = toView(page, l.x0, l.y1), b = toView(page, l.x1, l.y0);
      double ax = std::min(a.vx, b.vx), ay = std::min(a.vy, b.vy);
      legends_[page.page].push_back(
          {ax - rules.legendLeft, ax + rules.legendRight, ay - rules.legendUp, ay + rules.legendDown});
    }
  }
}

bool SheetFilters::boiler(const TextLine& line) const {
  auto it = pagesByKey_.find(boilerKey(line, rules_.boilerGrid));
  return it != pagesByKey_.end() && it->second.size() >= rules_.boilerPages && !namesTagOrPond(line, tags_);
}

bool SheetFilters::inLegend(const PageText& page, const Box& box) const {
  if (page.page < 0 || page.page >= static_cast<int>(legends_.size())) return false;
  ViewPoint c = toView(page, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
  for (const auto& b : legends_[page.page])
    if (c.vx >= b.x0 && c.vx <= b.x1 && c.vy >= b.top && c.vy <= b.bottom) return true;
  return false;
}

bool inTitleBandOf(const PageText& page, const Box& box) {
  ViewPoint c = toView(page, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
  return c.vx > 0.9 * c.vw;
}

bool SheetFilters::inTitleBand(const PageText& page, const Box& box) const { return inTitleBandOf(page, box); }

}  // namespace engine
