#include "engine/crosssheet/facts.h"

#include <gtest/gtest.h>

#include "engine/sheet/sheet_class.h"
#include "engine/testing/pages.h"

namespace engine {
namespace {

using testing::pageOf;
using testing::Placed;
using testing::sheetOf;

// Every run on its own line, 200 points apart so that nothing reads as a
// neighbour's value unless a case places it so.
std::vector<PageText> spreadOut(const std::vector<std::vector<std::string>>& sheets) {
  std::vector<PageText> pages;
  for (size_t p = 0; p < sheets.size(); ++p) {
    std::vector<Placed> runs;
    for (size_t i = 0; i < sheets[p].size(); ++i)
      runs.push_back({sheets[p][i], 200.0 + 600 * (i % 4), 1500.0 - 300 * (i / 4)});
    pages.push_back(pageOf(static_cast<int>(p), runs));
  }
  return pages;
}

std::vector<Sheet> labels(size_t n) {
  std::vector<Sheet> s;
  for (size_t i = 0; i < n; ++i) s.push_back(sheetOf(static_cast<int>(i), "C-" + std::to_string(i + 1)));
  return s;
}

std::vector<Conflict> conflictsOf(const std::vector<PageText>& pages) {
  return compareFacts(harvestFacts(pages, labels(pages.size())));
}

std::vector<std::string> headlines(const std::vector<Conflict>& cs) {
  std::vector<std::string> out;
  for (const Conflict& c : cs) out.push_back(c.headline);
  return out;
}

TEST(CrossSheet, DisagreementBetweenTwoSpellingsOfOneLabel) {
  auto cs = conflictsOf(spreadOut({{"NORMAL WATER LEVEL: 12.40"}, {"NWL = 12.60'"}}));
  ASSERT_EQ(cs.size(), 1u);
  const Conflict& c = cs[0];
  EXPECT_EQ(c.kind, "cross-sheet");
  EXPECT_EQ(c.attribute, "Normal water level");
  EXPECT_EQ(c.subject, "");
  EXPECT_EQ(c.headline, "Normal water level reads 12.40 on C-1 but 12.60' on C-2");
  EXPECT_EQ(c.delta, "0.20 ft");
  EXPECT_EQ(c.severity, "high");
  EXPECT_EQ(c.why,
            "A 0.20 ft difference in normal water level changes cut and fill volume, berm and wall heights, and every "
            "grade stake set from it. Bid it off the wrong number and the difference comes back as a change order or "
            "rework.");
  ASSERT_EQ(c.values.size(), 2u);
  EXPECT_EQ(c.values[0].value, "12.40");
  EXPECT_EQ(c.values[1].value, "12.60");
  ASSERT_EQ(c.values[1].locs.size(), 1u);
  EXPECT_EQ(c.values[1].locs[0].sheet, "C-2");
  EXPECT_EQ(c.values[1].locs[0].text, "NWL = 12.60'");
  EXPECT_FALSE(c.id);
}

TEST(CrossSheet, WhichReadingsAgree) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> sheets;
    std::vector<std::string> want;  // headlines
  } cases[] = {
      {"one key for two spellings", {{"TOB: 24.5'"}, {"TOP OF BANK EL. = 24.50"}}, {}},
      {"two readings on one sheet",
       {{"FFE: 26.50", "FINISHED FLOOR: 26.00"}},
       {"Finished floor elevation reads 26.50 on C-1 but 26.00 on C-1"}},
      {"ids", {{"PERMIT NO: 12345"}, {"PERMIT #: 12346"}}, {"Permit number reads 12345 on C-1 but 12346 on C-2"}},
      {"short ids are no readings", {{"PARCEL NO: A-12"}, {"PARCEL NO: B-14"}}, {}},
      // Areas in acres and in square feet are compared as one figure, to the
      // precision each was printed with.
      {"acres against square feet", {{"SITE AREA: 2.35 AC"}, {"SITE AREA: 102,366 SF"}}, {}},
      {"acres rounded to two decimals", {{"SITE AREA: 2.88 AC"}, {"SITE AREA: 125,453 SF"}}, {}},
      {"acres against a different figure",
       {{"SITE AREA: 2.88 AC"}, {"SITE AREA: 130,000 SF"}},
       {"Site area reads 2.88 AC on C-1 but 130,000 SF on C-2"}},
      {"acres against acres",
       {{"SITE AREA: 2.35 AC"}, {"SITE AREA: 2.53 AC"}},
       {"Site area reads 2.35 AC on C-1 but 2.53 AC on C-2"}},
      // Existing and proposed values differ by design.
      {"existing and proposed zoning",
       {{"EXISTING ZONING: AG", "PROPOSED ZONING: PUD"}, {"EXISTING ZONING: AG", "PROPOSED ZONING: PUD"}},
       {}},
      {"existing zoning that differs",
       {{"EXISTING ZONING: AG"}, {"EXISTING ZONING: A-1"}},
       {"Existing zoning reads AG on C-1 but A-1 on C-2"}},
      {"status in the value", {{"ZONING: AG (EXISTING)"}, {"ZONING: PUD (PROPOSED)"}}, {}},
      {"status before another label", {{"EXISTING FFE: 24.00"}, {"PROPOSED FFE: 26.50"}, {"FFE: 26.50"}}, {}},
      // Every setback keys by its whole qualifier.
      {"front, side and rear yards",
       {{"25' FRONT YARD SETBACK", "10' SIDE YARD SETBACK", "20' REAR YARD SETBACK"}},
       {}},
      {"a text value",
       {{"SITE ADDRESS: 4180 Bramholt Rd"}, {"ADDRESS: 4108 BRAMHOLT RD"}},
       {"Project address reads 4180 Bramholt Rd on C-1 but 4108 BRAMHOLT RD on C-2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(headlines(conflictsOf(spreadOut(c.sheets))), c.want) << c.name;
}

TEST(CrossSheet, SetbackSentencesKeyByTheirWholeQualifier) {
  struct Case {
    const char* sentence;
    const char* key;  // nullptr: no fact
    const char* label;
    const char* display;
  } cases[] = {
      {"25' FRONT YARD SETBACK", "setback-FRONT YARD", "Front Yard setback", "25 ft"},
      {"10' SIDE YARD SETBACK", "setback-SIDE YARD", "Side Yard setback", "10 ft"},
      {"20' REAR SETBACK", "setback-REAR", "Rear setback", "20 ft"},
      {"25 FT MINIMUM BUILDING SETBACK FROM WETLAND", "setback-FROM WETLAND", "Setback from Wetland", "25 ft"},
      {"25' SETBACK FROM THE PROPERTY LINE", "setback-FROM PROPERTY LINE", "Setback from Property Line", "25 ft"},
      {"15' wide side setback from road", "setback-SIDE FROM ROAD", "Side setback from Road", "15 ft"},
      {"7.5 FEET REQUIRED SETBACK", nullptr, nullptr, nullptr},
      {"25' BUILDING SETBACK LINE", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto facts = harvestFacts(spreadOut({{c.sentence}}), labels(1));
    if (!c.key) {
      EXPECT_TRUE(facts.empty()) << c.sentence;
      continue;
    }
    ASSERT_EQ(facts.size(), 1u) << c.sentence;
    EXPECT_EQ(facts[0].attr.key, c.key) << c.sentence;
    EXPECT_EQ(facts[0].attr.label, c.label) << c.sentence;
    EXPECT_EQ(facts[0].attr.kind, "distance");
    EXPECT_EQ(facts[0].value.display, c.display) << c.sentence;
    EXPECT_EQ(facts[0].loc.text, c.sentence) << c.sentence;
  }
  // The sentence and the label of one setback meet; a different one is reported.
  EXPECT_TRUE(conflictsOf(spreadOut({{"25' FRONT YARD SETBACK", "10' SIDE YARD SETBACK"},
                                     {"FRONT YARD SETBACK: 25'", "SIDE YARD SETBACK: 10'"}}))
                  .empty());
  EXPECT_EQ(headlines(conflictsOf(spreadOut({{"25' FRONT YARD SETBACK", "10' SIDE YARD SETBACK"},
                                             {"FRONT YARD SETBACK: 25'", "SIDE YARD SETBACK: 7.5'"}}))),
            std::vector<std::string>{"Side Yard setback reads 10 ft on C-1 but 7.5' on C-2"});
  auto spread = conflictsOf(spreadOut({{"SIDE SETBACK: 10'"}, {"SIDE SETBACK: 12.5'"}}));
  ASSERT_EQ(spread.size(), 1u);
  EXPECT_EQ(spread[0].delta, "3 ft spread");  // 2.5 rounds up
}

TEST(CrossSheet, ValueOnTheSameRowOrTheLineBelow) {
  struct Case {
    const char* name;
    std::vector<Placed> runs;
    const char* key;  // nullptr: no fact
    const char* value;
    const char* locText;
    const char* subject = "";
  } cases[] = {
      {"right beats below",
       {{"TOP OF BANK", 500, 800}, {"24.50'", 585, 800}, {"24.75'", 500, 788}},
       "tob",
       "24.50",
       "TOP OF BANK 24.50'"},
      {"below", {{"TOP OF BANK", 500, 800}, {"24.75'", 502, 788}}, "tob", "24.75", "TOP OF BANK 24.75'"},
      {"label with a colon, value below",
       {{"SIDE SETBACK:", 500, 800}, {"7.5'", 500, 788}},
       "setback-SIDE",
       "7.50",
       "SIDE SETBACK: 7.5'"},
      {"too far below", {{"TOP OF BANK", 500, 800}, {"24.75'", 500, 770}}, nullptr, nullptr, nullptr},
      {"too far right", {{"TOP OF BANK", 500, 800}, {"24.50'", 950, 800}}, nullptr, nullptr, nullptr},
      {"a sentence is no value",
       {{"TOP OF BANK", 500, 800}, {"24.50' SEE GRADING NOTES ON SHEET C-4", 585, 800}},
       nullptr,
       nullptr,
       nullptr},
      // The line below is a label of its own: it reads its own value only,
      // under the block's first line.
      {"another label is no value",
       {{"TOP OF BANK", 500, 800}, {"NWL: 20.50'", 502, 788}},
       "nwl",
       "20.50",
       "NWL: 20.50'",
       "TOP OF BANK"},
      {"set at 90 degrees",
       {{"TOP OF BANK", 500, 800, 10, 90}, {"24.50'", 512, 800, 10, 90}},
       nullptr,
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    auto facts = harvestFacts({pageOf(0, c.runs)}, labels(1));
    if (!c.key) {
      EXPECT_TRUE(facts.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(facts.size(), 1u) << c.name;
    EXPECT_EQ(facts[0].attr.key, c.key) << c.name;
    EXPECT_EQ(facts[0].value.key, c.value) << c.name;
    EXPECT_EQ(facts[0].loc.text, c.locText) << c.name;
    EXPECT_EQ(facts[0].subject, c.subject) << c.name;
  }
}

// A sheet turned a quarter is read as it is viewed: its text runs at 90 (or
// 270) degrees on the page and upright on screen.
TEST(CrossSheet, TurnedSheetsReadAsViewed) {
  // Stored 1728 x 2592, /Rotate 90: viewed (vx, vy) is page (y, x).
  std::vector<Placed> turned90 = {{"TOP OF BANK", 800, 500, 10, 90}, {"24.50'", 800, 585, 10, 90}};
  std::vector<Placed> turned270 = {{"TOP OF BANK", 928, 2092, 10, 270}, {"24.75'", 916, 2092, 10, 270}};
  // Upside down, 2592 x 1728: viewed (vx, vy) is page (2592 - x, y) with y upwards.
  std::vector<Placed> turned180 = {{"TOP OF BANK", 2092, 800, 10, 180}, {"24.25'", 2007, 800, 10, 180}};
  for (auto [rotate, runs, value] :
       {std::tuple{90, turned90, "24.50"}, std::tuple{270, turned270, "24.75"}, std::tuple{180, turned180, "24.25"}}) {
    PageText page = rotate == 180 ? pageOf(0, runs, rotate) : pageOf(0, runs, rotate, 1728, 2592);
    auto facts = harvestFacts({page}, labels(1));
    ASSERT_EQ(facts.size(), 1u) << rotate;
    EXPECT_EQ(facts[0].value.key, value) << rotate;
  }
  // The same runs on an unturned sheet stand sideways and read nothing.
  EXPECT_TRUE(harvestFacts({pageOf(0, turned90, 0, 1728, 2592)}, labels(1)).empty());
}

TEST(CrossSheet, SubjectsFromLabelsAndHeadings) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> sheets;
    std::vector<std::string> want;
  } cases[] = {
      {"an unnamed value with two ponds stays apart", {{"POND 1 TOB: 24.5", "POND 2 TOB: 25.0"}, {"TOB: 24.8"}}, {}},
      {"an unnamed value with one pond joins it",
       {{"POND 1 TOB: 24.5"}, {"TOB: 24.8"}},
       {"Top of bank elevation for Pond 1 reads 24.5 on C-1 but 24.8 on C-2"}},
      {"north pond joins the one pond",
       {{"POND 1 TOB: 24.5"}, {"NORTH POND TOB: 24.8"}},
       {"Top of bank elevation for Pond 1 reads 24.5 on C-1 but 24.8 on C-2"}},
      {"a pond never joins a building", {{"BLDG A FFE: 26.5"}, {"NORTH POND FFE: 24.8"}}, {}},
      {"two ponds compared each with itself",
       {{"POND 1 TOB: 24.5", "POND 2 TOB: 25.0"}, {"POND 1 TOB: 24.5", "POND 2 TOB: 25.5"}},
       {"Top of bank elevation for Pond 2 reads 25.0 on C-1 but 25.5 on C-2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(headlines(conflictsOf(spreadOut(c.sheets))), c.want) << c.name;

  // A block's heading names the values below it; an existing pond under its
  // heading is another pond than the one pond of the set.
  std::vector<PageText> pages = {
      pageOf(0, {{"POND 3 DATA:", 300, 900}, {"TOB: 24.5", 300, 888}, {"NWL: 20.0", 300, 876}}),
      pageOf(1, {{"POND 3", 300, 900}, {"TOB = 25.0", 300, 888}}),
      pageOf(2, {{"POND: 3", 300, 900}, {"BOT = 18.0", 300, 888}}),
      pageOf(3, {{"GENERAL NOTES (SEE SHEET C-1)", 300, 900}, {"FFE: 26.5", 300, 888}}),
      pageOf(4, {{"EXISTING POND", 300, 900}, {"TOB: 22.0", 300, 888}})};
  auto facts = harvestFacts(pages, labels(pages.size()));
  ASSERT_EQ(facts.size(), 6u);
  EXPECT_EQ(facts[0].subject, "POND 3 DATA:");
  EXPECT_EQ(facts[2].subject, "POND 3");
  EXPECT_EQ(facts[3].subject, "3");
  EXPECT_EQ(facts[4].subject, "GENERAL NOTES (SEE SHEET C-1)");
  EXPECT_EQ(facts[5].subject, "EXISTING POND");
  EXPECT_EQ(headlines(compareFacts(facts)),
            std::vector<std::string>{"Top of bank elevation for Pond 3 reads 24.5 on C-1 but 25.0 on C-2"});
}

// A firm's own job number: the architect's title block on every sheet, a
// consultant's block beside it on the consultant's sheets, or the
// consultant's number filled into the architect's block on its trade's
// sheets (electrical, as the index classes them).
TEST(CrossSheet, EachFirmsOwnJobNumber) {
  struct Block {
    const char* label;  // nullptr: none on this sheet
    const char* value;
  };
  struct Sheet_ {
    const char* label;
    Block architect;   // bottom right, value to the right of its label
    Block consultant;  // another block, further left
  };
  struct Case {
    const char* name;
    std::vector<Sheet_> sheets;
    std::vector<std::string> want;  // headline and severity
  } cases[] = {
      {"a consultant's block beside the architect's",
       {{"A-1", {"Job No.", "10347"}, {}},
        {"A-2", {"Job No.", "10347"}, {}},
        {"E-1", {"Job No.", "10347"}, {"JOB NO:", "2017-061"}}},
       {}},
      {"project numbers alike",
       {{"A-1", {"PROJECT NO.", "24-117"}, {}}, {"E-1", {"PROJECT NO.", "24-117"}, {"PROJECT NO.", "E-5520"}}},
       {}},
      {"the consultant's number in the architect's block",
       {{"A-1", {"Job No.", "10347"}, {}},
        {"A-2", {"Job No.", "10347"}, {}},
        {"E-1", {"Job No.", "2017-061"}, {}},
        {"E-2", {"Job No.", "2017-061"}, {}}},
       {}},
      {"a trade's sheets that disagree among themselves",
       {{"A-1", {"Job No.", "10347"}, {}}, {"E-1", {"Job No.", "10347"}, {}}, {"E-2", {"Job No.", "2017-061"}, {}}},
       {"Job number reads 10347 on A-1, E-1 but 2017-061 on E-2|high"}},
      {"another number on the sheets of a discipline that is no trade",
       {{"A-1", {"Job No.", "10347"}, {}},
        {"A-2", {"Job No.", "10347"}, {}},
        {"L-1", {"Job No.", "2017-061"}, {}},
        {"L-2", {"Job No.", "2017-061"}, {}}},
       {"Job number reads 10347 on A-1, A-2 but 2017-061 on L-1, L-2|medium"}},
      {"a copy error within one discipline",
       {{"A-1", {"Job No.", "10347"}, {}}, {"A-2", {"Job No.", "10347"}, {}}, {"A-3", {"Job No.", "10374"}, {}}},
       {"Job number reads 10347 on A-1, A-2 but 10374 on A-3|high"}},
      {"one block that reads two numbers",
       {{"A-1", {"Job No.", "10347"}, {}}, {"E-1", {"Job No.", "10374"}, {"JOB NO:", "2017-061"}}},
       {"Job number reads 10347 on A-1 but 2017-061 on E-1 but 10374 on E-1|high"}},
      {"sheets that name no discipline",
       {{"1", {"Job No.", "10347"}, {}}, {"2", {"Job No.", "2017-061"}, {}}},
       {"Job number reads 10347 on 1 but 2017-061 on 2|high"}},
      // A parcel is the project's, whoever prints it.
      {"a parcel number in two blocks",
       {{"A-1", {"PARCEL NO.", "14-2031-007"}, {}},
        {"E-1", {"PARCEL NO.", "14-2031-007"}, {"PARCEL NO:", "14-2013-007"}}},
       {"Parcel number reads 14-2031-007 on A-1, E-1 but 14-2013-007 on E-1|high"}},
  };
  for (const Case& c : cases) {
    std::vector<PageText> pages;
    std::vector<Sheet> sheets;
    for (const Sheet_& s : c.sheets) {
      std::vector<Placed> runs;
      if (s.architect.label) runs.insert(runs.end(), {{s.architect.label, 2380, 60}, {s.architect.value, 2450, 60}});
      if (s.consultant.label)
        runs.insert(runs.end(), {{s.consultant.label, 1700, 140}, {s.consultant.value, 1760, 140}});
      sheets.push_back(sheetOf(static_cast<int>(pages.size()), s.label));
      pages.push_back(pageOf(static_cast<int>(pages.size()), runs));
    }
    classifySheets(pages, sheets);
    std::vector<std::string> got;
    for (const Conflict& k : compareFacts(harvestFacts(pages, sheets))) got.push_back(k.headline + "|" + k.severity);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// A title block's team: the firm under each role heading, at its address.
// A sheet that prints another address for the role's firm disagrees; the
// firm's name written another way, its telephone, and a heading over words
// that hold no street address (a client's name, then the project under a
// smaller label) are nothing to compare.
TEST(CrossSheet, FirmAddressUnderItsRole) {
  const std::vector<std::string> current = {"ARCHITECT", "DELV Design", "212 W 10th St, STE F125",
                                            "Indianapolis, IN 46202", "(317) 296-7400"};
  struct Case {
    const char* name;
    std::vector<std::string> first;  // the first sheet's block, top down; the others print `current`
    std::vector<std::string> want;
  } cases[] = {
      {"the same address", current, {}},
      {"an older address on the cover",
       {"ARCHITECT", "DELV Design Studio, LLC.", "1411 Roosevelt Ave Suite 302", "Indianapolis, IN 46201",
        "(317) 296-7400"},
       {"Architect address reads DELV Design, 212 W 10th St, STE F125, Indianapolis, IN 46202 on A-2, A-3 but DELV "
        "Design Studio, LLC., 1411 Roosevelt Ave Suite 302, Indianapolis, IN 46201 on A-1|medium"}},
      {"the firm's name written another way",
       {"ARCHITECT", "DELV Design Studio, LLC.", "212 W 10th St, STE F125", "Indianapolis, IN 46202"},
       {}},
      {"another telephone",
       {"ARCHITECT", "DELV Design", "212 W 10th St, STE F125", "Indianapolis, IN 46202", "(317) 296-7401"},
       {}},
  };
  auto block = [](const std::vector<std::string>& lines, double size) {
    std::vector<Placed> runs;
    for (size_t i = 0; i < lines.size(); ++i) runs.push_back({lines[i], 2300, 1600 - 1.2 * size * i, size});
    return runs;
  };
  for (const Case& c : cases) {
    std::vector<PageText> pages;
    std::vector<Sheet> sheets;
    for (int p = 0; p < 3; ++p) {
      pages.push_back(pageOf(p, block(p == 0 ? c.first : current, 12)));
      sheets.push_back(sheetOf(p, "A-" + std::to_string(p + 1)));
    }
    std::vector<std::string> got;
    for (const Conflict& k : compareFacts(harvestFacts(pages, sheets))) got.push_back(k.headline + "|" + k.severity);
    EXPECT_EQ(got, c.want) << c.name;
  }
  // A client's block: its words hold no street before a smaller label ends
  // them, and the project's address under that label is no firm's.
  std::vector<PageText> pages;
  for (int p = 0; p < 2; ++p) {
    std::vector<Placed> runs = {{"CLIENT", 2300, 1600, 5.5},
                                {"SPRING BUILDING", 2300, 1590, 14},
                                {"CONSULTANCY", 2300, 1575, 14},
                                {"PROJECT", 2300, 1565, 5.5},
                                {p ? "322 HIGH HOLBORN" : "320 HIGH HOLBORN", 2300, 1550, 14},
                                {"LONDON", 2300, 1535, 14}};
    pages.push_back(pageOf(p, runs));
  }
  EXPECT_TRUE(compareFacts(harvestFacts(pages, {sheetOf(0, "1.01"), sheetOf(1, "2.01")})).empty());
}

TEST(CrossSheet, LocationsOfOneReading) {
  // A value drawn twice, less than 3 points apart, is one location; 3 points
  // apart it is two, and the reading with more locations comes first.
  auto make = [](double offset) {
    return std::vector<PageText>{pageOf(0, {{"FFE: 26.50", 300, 900}}),
                                 pageOf(1, {{"FFE: 26.00", 300, 900}, {"FFE: 26.00", 300 + offset, 900}})};
  };
  auto near = conflictsOf(make(2.9));
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].values[0].value, "26.50");
  EXPECT_EQ(near[0].values[1].locs.size(), 1u);
  auto apart = conflictsOf(make(3));
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_EQ(apart[0].values[0].value, "26.00");
  EXPECT_EQ(apart[0].values[0].locs.size(), 2u);
  EXPECT_EQ(apart[0].headline, "Finished floor elevation reads 26.00 on C-2 but 26.50 on C-1");

  // A page without a sheet still yields facts, under its page label.
  auto noSheet = compareFacts(harvestFacts(make(0), {sheetOf(0, "C-1")}));
  ASSERT_EQ(noSheet.size(), 1u);
  EXPECT_EQ(noSheet[0].values[1].locs[0].sheet, "Page 2");
}

}  // namespace
}  // namespace engine
