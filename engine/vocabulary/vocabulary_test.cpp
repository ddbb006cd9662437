#include <gtest/gtest.h>

#include "engine/vocabulary/vocabulary.h"

namespace engine {
namespace {

TEST(Vocabulary, CategoryOfDescriptionTriesRulesInOrder) {
  struct Case {
    const char* text;
    const char* category;
  } cases[] = {
      {"INLET PROTECTION", "drainage"},  // the drainage rule comes before erosion
      {"WATER PIPE", "water"},           {"STORM PIPE", "pipe"},
      {"CURB INLET", "drainage"},        {"CURB RAMP", "sidewalk"},
      {"CURB", "curb"},                  {"PAVEMENT MARKING", "striping"},
      {"PAVEMENT", "asphalt"},           {"SIGNAGE", "other"},
      {"WALKWAY", "other"},              {"STEEL CASING", "water"},
      {"sanitary lateral", "sewer"},     {"12\" rcp", "pipe"},
      {"INLETS", "other"},               {"TREES", "trees"},
      {"PINEAPPLE", "other"},            {"SOD", "erosion"},
      {"PARKING STALLS", "striping"},    {"4 SPACES", "striping"},
      {"STOP SIGN", "signs"},            {"MILL 2\"", "asphalt"},
      {"", "other"},
      // A highway summary's words for markings, surfacing and seeding.
      {"RAISED PAVEMENT MARKER", "striping"},
      {"RPM", "striping"},               {"EDGE LINE, 4\"", "striping"},
      {"CENTER LINE", "striping"},       {"LANE LINE, 6\"", "striping"},
      {"MICROSURFACING", "asphalt"},     {"PAVEMENT REMOVED", "asphalt"},
      {"SEEDING AND MULCHING", "erosion"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameOf(categoryOfDescription(c.text)), c.category) << c.text;
}

TEST(Vocabulary, CategoryTableAndProductTexts) {
  const char* keys[] = {"drainage", "pipe",     "water",   "sewer",  "asphalt", "curb",   "sidewalk",  "striping",
                        "signs",    "trees",    "erosion", "window", "door",    "opening", "reference", "other"};
  for (size_t i = 0; i < CATEGORIES.size(); ++i) {
    EXPECT_EQ(nameOf(CATEGORIES[i].key), keys[i]);
    EXPECT_EQ(categoryKeyNamed(keys[i]), CATEGORIES[i].key);  // the table's order is the enumeration's
    EXPECT_EQ(&categoryOf(CATEGORIES[i].key), &CATEGORIES[i]);
  }
  EXPECT_EQ(categoryOf(CategoryKey::opening).label, "Openings & storefront");
  EXPECT_EQ(categoryOf(CategoryKey::reference).family, "any");
  EXPECT_EQ(categoryKeyNamed("nonsense"), std::nullopt);
  EXPECT_EQ(DELIVERABLES.front(), "Overlay.pdf");
  EXPECT_EQ(DELIVERABLES.back(), "Walkthrough.mp4");
}

}  // namespace
}  // namespace engine
