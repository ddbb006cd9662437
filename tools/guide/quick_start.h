// The quick-start guide, "/quick-start.pdf": two US Letter pages in the
// document fonts with the brand mark, telling a new user how to start, what
// comes back, where the files go, the keys, and what to check before bidding.
#pragma once

#include <string>
#include <string_view>

#include "engine/markup/fonts.h"
#include "engine/vocabulary/product.h"

namespace guide {

// The maker as the guide's closing line names it; the page's help tab shows
// the same defaults.
struct Maker {
  std::string_view company = engine::MAKER;
  std::string_view location = engine::MAKER_LOCATION;
  std::string_view support = engine::SUPPORT_ADDRESS;
};

inline constexpr std::string_view GUIDE_TITLE = "Varnolt quick start";

// The guide's bytes. Throws pdf::AssetError (or pdf::Error) when a font or
// the mark cannot be embedded, and std::runtime_error when a page's content
// does not fit above its footer.
std::string buildQuickStart(const engine::DeliverableFonts& fonts, const Maker& maker = {});

}  // namespace guide
