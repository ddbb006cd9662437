// The vocabulary both threads share: the takeoff categories, the product
// texts and the list of deliverables.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

struct Category {
  std::string_view key;
  std::string_view label;
  std::string_view unitHint;
  std::string_view family;  // civil, building, any
  std::array<double, 3> color;
};

// In fixed order: totals, legends, the workbook and every list follow it.
extern const std::array<Category, 16> CATEGORIES;

// The entry of a key; the `other` entry for an unknown key.
const Category& categoryOf(std::string_view key);

// The category a free-text description falls under.
std::string categoryOfDescription(std::string_view text);

inline constexpr std::string_view PRODUCT_NAME = "Varnolt";
inline constexpr std::string_view POWERED_BY = "Powered by Tovik OS";
inline constexpr std::string_view DRAFT_NOTE =
    "Draft count for estimator review; verify all quantities and dimensions against plans before bidding.";
inline constexpr std::string_view LOGO_PATH = "/assets/varnolt-mark-transparent-1024-ej5Sk1Vh.png";
inline constexpr std::string_view PRODUCT_TAGLINE = "Plan counts & bid intelligence";
inline constexpr std::string_view ENGINE_VERSION = "1.0.0";

inline constexpr std::array<std::string_view, 5> DELIVERABLES = {
    "Overlay.pdf", "Schedule.xlsx", "Discrepancies.md", "Summary.pdf", "Walkthrough.mp4"};

}  // namespace engine
