// Where a line stands as the sheet is viewed, and the three tests that keep
// repeated boilerplate, legend boxes and the title band out of the counts.
// Built once per run over all pages; read-only afterwards.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/counting/counting_rules.h"
#include "engine/model/records.h"

namespace engine {

// A line in upright page coordinates: the sheet as displayed (rotation
// applied), x rightward and y upward, with the page's own origin. On an
// unrotated sheet these are the page's PDF coordinates unchanged, so every
// rule written for level text reads a rotated sheet the same way.
struct UprightLine {
  double x = 0, y = 0;  // baseline origin
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double angle = 0;  // degrees counter-clockwise as displayed, in [-180, 180)
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
};

UprightLine uprightOf(const PageText& page, const TextLine& line);
std::vector<UprightLine> uprightLines(const PageText& page);
// Ruled lines in upright coordinates: on a sheet turned a quarter, the
// page's level lines run plumb as displayed, and the other way round.
RuledLines uprightRuled(const PageText& page, const RuledLines& lines);
// A box in upright coordinates back in the page's PDF points.
Box pageBoxOf(const PageText& page, const Box& upright);

// Whether a line is one the tag pass reads a tag from, or a pond label: such
// a line is drawing content even where it repeats at one spot on many sheets.
bool namesTagOrPond(const TextLine& line, const TagReadingRules& rules = {});

// The box's centre lies in the right-hand tenth of the sheet as displayed,
// where the title block stands.
bool inTitleBandOf(const PageText& page, const Box& box);

struct LegendBox {
  double x0 = 0, x1 = 0, top = 0, bottom = 0;  // viewed points
};

class SheetFilters {
 public:
  explicit SheetFilters(const std::vector<PageText>& pages, const FilterRules& rules = {},
                        const TagReadingRules& tags = {});

  // The same text at the same spot (on the rules' grid) on boilerPages or
  // more pages, unless the line names a tag or a pond.
  bool boiler(const TextLine& line) const;
  // The box's centre lies in a legend box of its page.
  bool inLegend(const PageText& page, const Box& box) const;
  // The box's centre lies in the right-hand tenth of the sheet as displayed.
  bool inTitleBand(const PageText& page, const Box& box) const;

 private:
  std::unordered_map<std::string, std::vector<int>> pagesByKey_;
  std::vector<std::vector<LegendBox>> legends_;  // by page index
  FilterRules rules_;
  TagReadingRules tags_;
};

inline Box boxOf(const TextLine& l) { return {l.x0, l.y0, l.x1, l.y1}; }

}  // namespace engine
