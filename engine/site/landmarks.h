// Landmarks on the site frame: street names, the wetland and its setback
// read off the frame sheets, and where each conflict was read. A street is
// its name drawn on the plan: an address (a house number before the name)
// and the title block's lines (the right-hand tenth of the sheet) are none.
#pragma once

#include <string>
#include <vector>

#include "engine/site/site_frame.h"
#include "engine/site/site_model.h"
#include "engine/site/site_rules.h"

namespace engine {

std::vector<Landmark> readLandmarks(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                    const std::vector<Conflict>& conflicts, const FrameMap& frame,
                                    const SiteRules& rules = {});

// All lower case, then each letter at the start or after white space or a
// hyphen upper-cased: "N. MAIN-ST" gives "N. Main-St".
std::string streetCase(const std::string& text);

}  // namespace engine
