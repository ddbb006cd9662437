// Title blocks: each page's sheet number, title and drawing scale, the sheet
// labels that are unique within a set, and the families of work a set holds.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/records.h"

namespace engine {

// The Sheet of one page, without its label.
Sheet readTitleBlock(const PageText& page);

// One Sheet per page, in page order, labelled uniquely.
std::vector<Sheet> indexSheets(const std::vector<PageText>& pages);

// Always "any", plus "civil" and/or "building"; both when neither is seen.
std::set<std::string> familiesOf(const std::vector<Sheet>& sheets);

// The patterns of the title-block reader, shared with later steps.
bool isSheetNumber(std::string_view text);  // the whole (upper-cased) text is a sheet number
bool isTitleBlockLabel(std::string_view text);
// The first drawing-scale text in text, or "" when there is none.
std::string findScale(std::string_view text);

}  // namespace engine
