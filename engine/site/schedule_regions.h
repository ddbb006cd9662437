// The schedule tables printed on the sheets on the site frame, found as the
// counting finds them: what stands in one is the table's, neither a height
// on the plan (a structure schedule's rims and inverts) nor the place of an
// item (a row of a structure drawn on no plan).
#pragma once

#include <map>
#include <vector>

#include "engine/counting/schedules.h"
#include "engine/site/site_frame.h"

namespace engine {

class ScheduleRegions {
 public:
  ScheduleRegions() = default;
  ScheduleRegions(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets, const FrameMap& frame);

  // The table whose box holds the point (page points of `page`), or null.
  const ScheduleTable* at(int page, double x, double y) const;
  // The table that holds the centre of a text line's box, or null.
  const ScheduleTable* at(const PageText& page, const TextLine& line) const;

 private:
  struct Region {
    ScheduleTable table;
    Box box;  // page points
  };
  std::map<int, std::vector<Region>> pages_;
};

}  // namespace engine
