#include "engine/text/scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// What a statement reads as: the text as printed, feet per inch (NAN: none),
// ratio (NAN: none) and whether it says "not to scale".
struct Reads {
  const char* text;  // nullptr: no scale at all
  double feetPerInch = NAN;
  double ratio = NAN;
  bool notToScale = false;
};

void expectReads(const std::optional<DrawingScale>& got, const Reads& want, const char* input) {
  if (!want.text) {
    EXPECT_FALSE(got) << input << " read as " << got->text;
    return;
  }
  ASSERT_TRUE(got) << input;
  EXPECT_EQ(got->text, want.text) << input;
  EXPECT_EQ(got->notToScale, want.notToScale) << input;
  // NAN stands for none.
  EXPECT_EQ(std::isnan(want.feetPerInch), !got->feetPerInch) << input;
  if (got->feetPerInch && !std::isnan(want.feetPerInch)) {
    EXPECT_NEAR(*got->feetPerInch, want.feetPerInch, 1e-9) << input;
  }
  EXPECT_EQ(std::isnan(want.ratio), !got->ratio) << input;
  if (got->ratio && !std::isnan(want.ratio)) { EXPECT_NEAR(*got->ratio, want.ratio, 1e-9) << input; }
}

TEST(Scale, StatementsAnywhereInALine) {
  struct Case {
    const char* line;
    Reads reads;
  } cases[] = {
      {"SCALE: 1 IN = 30 FT", {"1 IN = 30 FT", 30, 360}},
      {"1\" = 20'", {"1\" = 20'", 20, 240}},
      {"FLOOR PLAN 1/4\" = 1'-0\"", {"1/4\" = 1'-0\"", 4, 48}},
      {"1 1/2\" = 1'-0\"", {"1 1/2\" = 1'-0\"", 1 / 1.5, 12 / 1.5}},
      {"3/32\"=1'-0\"", {"3/32\"=1'-0\"", 32.0 / 3, 128}},
      {"3\" = 1'-6\"", {"3\" = 1'-6\"", 0.5, 6}},
      {"1\u2033 = 40\u2032", {"1\u2033 = 40\u2032", 40, 480}},
      {"1\" = 0'", {"1\" = 0'"}},  // measures nothing
      {"N.T.S.", {"N.T.S.", NAN, NAN, true}},
      {"(N.T.S)", {"N.T.S", NAN, NAN, true}},
      {"SCALE: NTS", {"NTS", NAN, NAN, true}},
      {"DETAILS NOT TO SCALE.", {"NOT TO SCALE", NAN, NAN, true}},
      {"1:100", {"1:100", 100.0 / 12, 100}},
      {"1 : 50", {"1 : 50", 50.0 / 12, 50}},
      {"1:100 @ A2", {"1:100 @ A2", 100.0 / 12, 100}},
      // A ratio inside a note is a slope, a word ending in NTS no scale, and
      // AS SHOWN / AS NOTED say something only in a scale field.
      {"RAMP SLOPE 1:12 MAX", {nullptr}},
      {"LABEL REQUIREMENTS", {nullptr}},
      {"INSTALL AS SHOWN", {nullptr}},
      {"AS NOTED", {nullptr}},
      {"1 = 30", {nullptr}},
  };
  for (const auto& c : cases) expectReads(readScale(c.line), c.reads, c.line);
}

TEST(Scale, FieldsAndTheirValues) {
  struct Case {
    const char* line;
    Reads reads;
  } fields[] = {
      {"SCALE: AS NOTED", {"AS NOTED"}},
      {"Scale: As Shown", {"As Shown"}},
      {"24x36 SHEET = SCALE AS NOTED", {"AS NOTED"}},
      {"SCALE 1/8\" = 1'-0\" - 8'-0\"CLG.", {"1/8\" = 1'-0\"", 8, 96}},
      {"SCALE : 1'=8\"-0", {"1'=8\"-0"}},  // printed so; nothing to measure
      {"SCALE 1:200", {"1:200", 200.0 / 12, 200}},
      {"\u041C 1:200", {"1:200", 200.0 / 12, 200}},
      {"SCALE IN FEET", {nullptr}},
      {"DO NOT SCALE - DIMENSIONS PRESIDE", {nullptr}},
      {"ALL WORK AS SHOWN ON PLANS", {nullptr}},
      {"SCALE", {nullptr}},  // a lone label: its value is beside or under it
  };
  for (const auto& c : fields) expectReads(readScaleField(c.line), c.reads, c.line);

  struct Value {
    const char* value;
    Reads reads;
  } values[] = {
      {"NOTED", {"NOTED"}},
      {"AS NOTED", {"AS NOTED"}},
      {"1\"=16'-0\"", {"1\"=16'-0\"", 16, 192}},
      {"N.T.S", {"N.T.S", NAN, NAN, true}},
      {"SEE PLAN", {nullptr}},
      {"JOB NO. 12", {nullptr}},
  };
  for (const auto& c : values) expectReads(readScaleValue(c.value), c.reads, c.value);

  EXPECT_TRUE(isScaleLabel("Scale:"));
  EXPECT_TRUE(isScaleLabel("SCALE"));
  EXPECT_FALSE(isScaleLabel("SCALE: NTS"));
  EXPECT_FALSE(isScaleLabel("GRAPHIC SCALE"));
}

}  // namespace
}  // namespace engine
