// The schedule tables printed on the sheets on the site frame, as the
// model's input finds them (the counting's reader): what stands in one is
// the table's, neither a height on the plan (a structure schedule's rims and
// inverts) nor the place of an item (a row of a structure drawn on no plan).
#pragma once

#include <map>
#include <vector>

#include "engine/site/site_frame.h"
#include "engine/site/site_model.h"

namespace engine {

class ScheduleRegions {
 public:
  ScheduleRegions() = default;
  ScheduleRegions(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets, const FrameMap& frame,
                  const TablesOnPage& tablesOn);

  // The table whose box holds the point (page points of `page`), or null.
  const PrintedTable* at(int page, double x, double y) const;
  // The table that holds the centre of a text line's box, or null.
  const PrintedTable* at(const PageText& page, const TextLine& line) const;

 private:
  struct Region {
    PrintedTable table;
    Box box;  // page points
  };
  std::map<int, std::vector<Region>> pages_;
};

}  // namespace engine
