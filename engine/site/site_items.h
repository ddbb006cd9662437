// The counted items on the site frame: each placed at its first location on
// the frame outside the schedule tables, or listed with the reason it has no
// place; and the placed count of every category the takeoff totals.
#pragma once

#include <vector>

#include "engine/site/schedule_regions.h"
#include "engine/site/site_frame.h"
#include "engine/site/site_model.h"

namespace engine {

void placeItems(const TakeoffResult& result, const FrameMap& frame, const ScheduleRegions& tables, SiteModel& model);

}  // namespace engine
