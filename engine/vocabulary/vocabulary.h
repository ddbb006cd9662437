// The vocabulary both threads share: the takeoff categories, the product
// texts and the list of deliverables.
//
// The product texts (PRODUCT_NAME, POWERED_BY, DRAFT_NOTE, PRODUCT_TAGLINE,
// ENGINE_VERSION, the maker) and the page files' names (LOGO_PATH, MARK_PATH,
// the document fonts' paths) come from product.json, written for C++ into the
// build tree's engine/vocabulary/product.h and for the page into
// web/shared/product.generated.ts by the configure step.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/model/records.h"
#include "engine/vocabulary/product.h"

namespace engine {

struct Category {
  CategoryKey key;
  std::string_view label;
  std::string_view unitHint;
  std::string_view family;  // civil, building, any
  std::array<double, 3> color;
};

// In fixed order: totals, legends, the workbook and every list follow it.
extern const std::array<Category, 16> CATEGORIES;

// The entry of a key.
const Category& categoryOf(CategoryKey key);

// The category a free-text description falls under.
CategoryKey categoryOfDescription(std::string_view text);

inline constexpr std::array<std::string_view, 5> DELIVERABLES = {"Overlay.pdf", "Schedule.xlsx", "Discrepancies.md",
                                                                 "Summary.pdf", "Walkthrough.mp4"};

}  // namespace engine
