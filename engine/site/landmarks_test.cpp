#include "engine/site/landmarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/pages.h"

namespace engine {
namespace {

// A street landmark is a street's name drawn on the plan: not a postal
// address, and not the project's road named in the title block.
TEST(SiteLandmarks, StreetsAreNamesDrawnOnThePlan) {
  struct Case {
    const char* text;
    double x;            // page points across a 2592-point sheet; the title block is the right tenth
    std::string street;  // the landmark's label, "" for none
  };
  const std::vector<Case> cases = {
      {"BRAMHOLT ROAD", 1126, "Bramholt Road"}, {"N. MAIN ST", 900, "N. Main St"}, {"1ST STREET", 900, "1st Street"},
      {"4180 BRAMHOLT ROAD", 1126, ""},         {"88 INDUSTRY DRIVE", 1126, ""},   {"BRAMHOLT ROAD", 2421, ""},
      {"4180 BRAMHOLT ROAD", 2405, ""},
  };
  const FrameMap frame(1, FrameChoice{20, {0}});
  std::vector<Sheet> sheets = {testing::sheetOf(0, "C-2.0", "", "1\" = 20'")};
  sheets[0].title = "SITE PLAN";
  for (const Case& c : cases) {
    const std::vector<PageText> pages = {testing::pageOf(0, {{c.text, c.x, 350, 12}})};
    const std::vector<Landmark> got = readLandmarks(pages, sheets, {}, frame);
    if (c.street.empty()) {
      EXPECT_TRUE(got.empty()) << c.text << " at " << c.x;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.text;
    EXPECT_EQ(got[0].kind, "street");
    EXPECT_EQ(got[0].label, c.street);
  }
}

}  // namespace
}  // namespace engine
