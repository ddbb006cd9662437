// The three tests that keep repeated boilerplate, legend boxes and the title
// band (inTitleBandOf, location.h) out of the counts.
// Built once per run over all pages; read-only afterwards.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/counting/counting_rules.h"
#include "engine/model/records.h"

namespace engine {

// Whether a line is one the tag pass reads a tag from, or a pond label: such
// a line is drawing content even where it repeats at one spot on many sheets.
bool namesTagOrPond(const TextLine& line, const TagReadingRules& rules = {});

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

}  // namespace engine
