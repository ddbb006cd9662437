/*
 * Builds, once over all pages, an index from each line's text and grid-rounded spot to the pages
 * it stands on, and, per page, boxes around LEGEND or KEY labels. After that, boiler, inLegend and
 * inTitleBand only read these. A repeated line counts as boilerplate only when the tag pass would
 * read neither a tag nor a pond from it.
 */
#include "engine/counting/filters.h"

#include <algorithm>
#include <cmath>

#include "engine/counting/rules.h"
#include "engine/counting/tokens.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

std::string boilerKey(const TextLine& l, double grid) {
  // With boilerGrid 4, a line at x 101, y 49 keys as TEXT|25|12.
  return l.text + "|" + jsNumber(roundWhole(l.x / grid)) + "|" + jsNumber(roundWhole(l.y / grid));
}

}  // namespace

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
      // Each page is listed once, so text repeated within one page counts that page once.
      if (std::find(on.begin(), on.end(), page.page) == on.end()) on.push_back(page.page);
    }
    if (static_cast<int>(legends_.size()) <= page.page) legends_.resize(page.page + 1);
    for (const auto& l : page.lines) {
      if (!label.test(trim(l.text))) continue;
      // The label's top-left corner as displayed (on an unrotated sheet the
      // page point x0, y1).
      ViewPoint a = toView(page, l.x0, l.y1), b = toView(page, l.x1, l.y0);
      double ax = std::min(a.vx, b.vx), ay = std::min(a.vy, b.vy);
      // With the defaults, a label whose viewed corner is (100, 200) gives the box x 88–530, y
      // 196–620.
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
  // Only the box's centre is tested, so a box across a legend edge counts by where its middle
  // falls.
  ViewPoint c = toView(page, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
  for (const auto& b : legends_[page.page])
    if (c.vx >= b.x0 && c.vx <= b.x1 && c.vy >= b.top && c.vy <= b.bottom) return true;
  return false;
}

bool SheetFilters::inTitleBand(const PageText& page, const Box& box) const { return inTitleBandOf(page, box); }

}  // namespace engine
