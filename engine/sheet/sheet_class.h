// The class of a sheet: what its title names (a site sheet, a floor plan,
// something else), whether a plan view stands on it, its trade and the
// families of work it names. Decided once per set, when the set is indexed,
// and kept on each Sheet; every rule that asks what a sheet is reads it
// there. Titles are read by whole words (DESIGN holds no SIGN, STREET no
// TREE). Pure functions.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/records.h"

namespace engine {

// What a title names, by its words in this order:
// 1. a view that is no plan (ELEVATIONS, SECTIONS, DETAILS, SCHEDULES, NOTES,
//    COVER, INDEX, CEILING, ROOF, DEMOLITION, LIFE SAFETY) and no plan: other;
// 2. a site word (SITE, CIVIL, GRADING, DRAINAGE, STORM, SEWER, UTILITY,
//    PAVING, ROADWAY, STREET, TRAFFIC, SIGNING, STRIPING, EROSION, LANDSCAPE,
//    TREE …): site;
// 3. a view that is no plan: other (ROOF PLAN, DEMOLITION PLAN);
// 4. PLAN or PLANS: floor;
// 5. otherwise (an empty title too): other.
SheetView viewOfTitle(std::string_view title);

// The class the sheet's number and title give, without its page.
SheetClass classOfTitle(const Sheet& sheet);

// The class with the page: a sheet without a title is viewed as its view
// titles name it (the captions under its drawings, set larger than its
// text: FRAMING BASE PLAN - 1ST FLOOR makes a floor plan); a sheet whose
// title names no site or floor plan still shows a plan when a view label on
// it names a floor plan (FLOOR PLAN, PLUMBING PLAN - WASTE & VENT under the
// drawing). A label that refers to a plan (SEE PLAN) is none, nor, on a
// titled sheet, one that names a structural plan (FRAMING, FOUNDATION,
// BEAM, SLAB or TRUSS PLAN); a scan's text is no view title or label.
SheetClass classOf(const PageText& page, const Sheet& sheet);

// Classifies every sheet in place; sheets[p] is the sheet of pages[p].
void classifySheets(const std::vector<PageText>& pages, std::vector<Sheet>& sheets);

// The families of work the set holds: always any, plus civil and building
// as its sheets name them, and both when none names either.
std::set<std::string> familiesOf(const std::vector<Sheet>& sheets);

}  // namespace engine
