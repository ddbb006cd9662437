#include "engine/counting/dimensions.h"

#include <gtest/gtest.h>

#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;

TEST(DimensionValues, LengthsSizesAndStringsAreNoMarks) {
  struct Case {
    const char* text;
    bool onDecimalSheet;  // what a sheet in metres reads
    bool onFeetSheet;     // what a sheet in feet and inches reads
  } cases[] = {
      {"12'-6\"", true, true},
      {"80’-0”", true, true},
      {"8'", true, true},
      {"3' 0 1/2\"", true, true},
      {"36\"", true, true},
      {"1/2\"", true, true},
      {"2.60", true, false},
      {"0.90", true, false},
      {"±0.00", true, false},
      {"12.5 m", true, true},
      {"900 mm", true, true},
      {"4.93/0.90", true, false},
      {"3'-0\"/7'-0\"", true, true},
      {"900 x 2100", true, true},
      {"3'-0\" X 7'-0\"", true, true},
      {"2.60 1.10 3.45", true, true},
      {"1200 900 1200", true, true},
      // Marks, whatever the sheet.
      {"01.1", false, false},
      {"05.10", false, false},
      {"1", false, false},
      {"101", false, false},
      {"101A", false, false},
      {"AG01", false, false},
      {"W1/W2", false, false},
      {"D-1", false, false},
      {"1.01 TALL GLASS DOOR", false, false},
      // On a sheet in feet and inches a decimal is a keynote or a level, not a length.
      {"1.01", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDimensionValue(c.text, LengthUnits::decimal), c.onDecimalSheet) << c.text;
    EXPECT_EQ(isDimensionValue(c.text, LengthUnits::feetInches), c.onFeetSheet) << c.text;
  }
}

TEST(DimensionValues, HowASheetWritesItsLengths) {
  PageMaker metric(0);
  metric.line("2.60", 100, 100).line("4.93", 200, 100).line("0.90", 210, 100).line("1\"", 300, 300);
  EXPECT_EQ(lengthUnitsOf(metric.page), LengthUnits::decimal);
  PageMaker feet(0);
  feet.line("80’-0”", 100, 100).line("12'-6\"", 200, 100).line("4\" PVC", 300, 100).line("01.1", 400, 400);
  EXPECT_EQ(lengthUnitsOf(feet.page), LengthUnits::feetInches);
}

}  // namespace
}  // namespace engine
