// A title block's project team: a role heading (ARCHITECT, MEP, CIVIL
// ENGINEER) over the firm's name and its address, one line under another.
// Each role's address is a labelled value of its own ("Architect address"),
// so a sheet that prints the firm at another address (a block left from an
// older job) disagrees with the others. Pure; never throws.
#pragma once

#include <vector>

#include "engine/crosssheet/facts.h"

namespace engine {

// The facts of every role heading on the page whose lines below give a
// street address. `view` is viewedLines(page).
void readFirmAddresses(const PageText& page, const Sheet* sheet, const std::vector<TextLine>& view,
                       const NearbyValueOptions& options, std::vector<Fact>& out);

}  // namespace engine
