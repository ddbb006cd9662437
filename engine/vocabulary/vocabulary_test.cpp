#include "engine/vocabulary/vocabulary.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Vocabulary, CategoryOfDescriptionTriesRulesInOrder) {
  struct Case {
    const char* text;
    const char* category;
  } cases[] = {
      {"INLET PROTECTION", "drainage"},  // the drainage rule comes before erosion
      {"WATER PIPE", "water"},
      {"STORM PIPE", "pipe"},
      {"CURB INLET", "drainage"},
      {"CURB RAMP", "sidewalk"},
      {"CURB", "curb"},
      {"PAVEMENT MARKING", "striping"},
      {"PAVEMENT", "asphalt"},
      {"SIGNAGE", "other"},
      {"WALKWAY", "other"},
      {"STEEL CASING", "water"},
      {"sanitary lateral", "sewer"},
      {"12\" rcp", "pipe"},
      {"INLETS", "other"},
      {"TREES", "trees"},
      {"PINEAPPLE", "other"},
      {"SOD", "erosion"},
      {"PARKING STALLS", "striping"},
      {"4 SPACES", "striping"},
      {"STOP SIGN", "signs"},
      {"MILL 2\"", "asphalt"},
      {"", "other"},
      // A highway summary's words for markings, surfacing and seeding.
      {"RAISED PAVEMENT MARKER", "striping"},
      {"RPM", "striping"},
      {"EDGE LINE, 4\"", "striping"},
      {"CENTER LINE", "striping"},
      {"LANE LINE, 6\"", "striping"},
      {"MICROSURFACING", "asphalt"},
      {"PAVEMENT REMOVED", "asphalt"},
      {"SEEDING AND MULCHING", "erosion"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameOf(categoryOfDescription(c.text)), c.category) << c.text;
}

// A category is found by its key and by its name.
TEST(Vocabulary, EachCategoryIsFoundByItsKeyAndItsName) {
  for (const Category& c : CATEGORIES) {
    EXPECT_EQ(&categoryOf(c.key), &c) << nameOf(c.key);  // the table's order is the enumeration's
    EXPECT_EQ(categoryKeyNamed(nameOf(c.key)), c.key);
  }
  EXPECT_EQ(categoryKeyNamed("nonsense"), std::nullopt);
}

}  // namespace
}  // namespace engine
