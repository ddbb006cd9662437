/*
 * Checks sign labels end to end: pages are built with PageMaker, counted as a plan set, and the
 * sign rows' quantities read back. The catalogue tests lay out posts with post() and vary one
 * added label, or the sheet's title and heading. The state tests check codes named in notes or
 * carrying a state's mark. They also check how placements add up over sheets with unread titles,
 * and that of sheets of different kinds only the fullest counts.
 */
#include "engine/counting/sign_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/counting/count_items.h"
#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using Set = testing::PlanSet;

constexpr double kSize = 11;

// One post's labels side by side, top first, 1.4 text heights apart.
void post(PageMaker& p, std::vector<std::string> codes, double x, double y, double angle = 0) {
  // Labels step 15.4 points (1.4 × 11) across their baseline: to lower y for level text, along x
  // for text turned 90 degrees, whose baseline runs upright.
  for (size_t i = 0; i < codes.size(); ++i) {
    double step = 1.4 * kSize * static_cast<double>(i);
    if (angle == 90) p.line(codes[i], x + step, y, kSize, 90);
    else p.line(codes[i], x, y - step, kSize);
  }
}

// The sign rows of a one-sheet set: mark -> quantity, with their descriptions checked.
std::map<std::string, double> signsOf(const Set& set) {
  std::map<std::string, double> out;
  for (const auto& i : set.count().items) {
    if (i.category != CategoryKey::signs) continue;
    EXPECT_EQ(i.description, "Sign " + i.mark);
    out[i.mark] = i.quantity;
  }
  return out;
}

TEST(CatalogueSigns, LabelsThatGiveASignAndNumbersThatDoNot) {
  // Posts of a work-zone layout: a warning sign with its plate and a speed
  // limit on both sides of the road, and a no-overtaking sign beside a speed
  // limit.
  auto layout = [](PageMaker& p) {
    post(p, {"1.25", "8.2.1", "3.24"}, 500, 1000);
    post(p, {"1.25", "8.2.1", "3.24"}, 500, 600);
    post(p, {"3.20", "3.24"}, 1000, 1000);
  };
  // What the layout alone gives: 3.24 stands on all three posts, 1.25 and 8.2.1 on the two warning
  // posts.
  const std::map<std::string, double> posts = {{"1.25", 2}, {"8.2.1", 2}, {"3.20", 1}, {"3.24", 3}};
  auto with = [&](std::map<std::string, double> more) {
    auto all = posts;
    for (const auto& [k, v] : more) all[k] = v;
    return all;
  };
  struct Case {
    const char* what;
    std::function<void(PageMaker&)> add;
    std::map<std::string, double> signs;
  } cases[] = {
      {"the posts and a single sign at the end", [](PageMaker& p) { p.line("3.31", 1500, 1000, kSize); },
       with({{"3.31", 1}})},
      {"the speed on a sign's face stands on its label's baseline",
       [](PageMaker& p) {
         // The 70 on the label's baseline would make 3.24 a table cell, but one to three digits
         // alone are taken for the sign's face and skipped, so a fourth 3.24 counts.
         p.line("3.24", 1500, 1000, kSize);
         p.line("70", 1535, 1000, kSize);
       },
       with({{"3.24", 4}})},
      {"a number with its unit", [](PageMaker& p) { p.line("3.24 м", 1500, 1000, kSize); }, posts},
      {"a unit beside the number",
       [](PageMaker& p) {
         // The unit 25 points along the same baseline is a neighbour of its size, so this 3.24 is
         // dropped.
         p.line("3.24", 1500, 1000, kSize);
         p.line("m", 1525, 1000, kSize);
       },
       posts},
      {"a level", [](PageMaker& p) { p.line("±3.24", 1500, 1000, kSize); }, posts},
      {"numbers no catalogue gives",
       [](PageMaker& p) {
         // Each fails the catalogue form: 3.0 has a zero number, 10.26 and 149.34 a group of more
         // than one digit, 9.1 and 0.5 a group outside 1 to 8, 3.24.10 a two-digit variant.
         for (const char* n : {"3.0", "10.26", "149.34", "9.1", "3.24.10", "0.5"}) p.line(n, 1500, 1000, kSize);
       },
       posts},
      {"a table row: the number beside its name",
       [](PageMaker& p) {
         p.line("3.31", 1500, 600, kSize);
         p.line("Конец зоны всех ограничений", 1540, 600, kSize);
       },
       posts},
      {"a column that repeats a number: lane-line marking labels",
       [](PageMaker& p) {
         // The four labels stack as one group, but 1.1 and 1.2.1 repeat, so its distinct codes are
         // fewer than its members and it reads as a list column.
         post(p, {"1.2.1", "1.1", "1.1", "1.2.1"}, 1500, 1000);
       },
       posts},
      {"a column longer than a post carries",
       [](PageMaker& p) {
         // Five distinct labels exceed what a post carries, while the layout's three-label posts
         // stay within it.
         post(p, {"1.1", "1.2", "1.3", "1.4", "1.5"}, 1500, 1000);
       },
       posts},
      {"in a legend box",
       [](PageMaker& p) {
         p.line("LEGEND", 1500, 700);
         p.line("3.31", 1550, 650, kSize);
       },
       posts},
      {"a post that reaches into the title band counts whole; a number alone there does not",
       [](PageMaker& p) {
         // At least one label of this upright post lies outside the title band, so both count,
         // adding 1.20.2 and a fourth 3.24; the 3.31 alone in the band counts nothing.
         post(p, {"1.20.2", "3.24"}, 2320, 1000, 90);
         p.line("3.31", 2450, 600, kSize);
       },
       with({{"1.20.2", 1}, {"3.24", 4}})},
  };
  for (const auto& c : cases) {
    PageMaker p(0);
    layout(p);
    c.add(p);
    // The title SIGN LAYOUT names a sign layout, without which no catalogue number is read.
    EXPECT_EQ(signsOf(Set().add(p, "", "SIGN LAYOUT")), c.signs) << c.what;
  }
}

TEST(CatalogueSigns, OnlyOnASheetThatLaysOutSigns) {
  const std::map<std::string, double> onePost = {{"1.25", 1}, {"3.24", 1}};
  const std::map<std::string, double> twice = {{"1.25", 2}, {"3.24", 2}};
  const std::vector<std::string> warning = {"1.25", "3.24"};
  const std::map<std::string, double> none;
  struct Case {
    const char* what;
    const char* title;
    std::vector<std::vector<std::string>> posts;
    const char* heading;  // a line of its own on the sheet, or nullptr
    std::map<std::string, double> signs;
  } cases[] = {
      {"one post without a heading", "", {warning}, nullptr, none},
      // However the numbers stand, without a heading they are lengths and levels.
      {"a post placed for both directions", "", {warning, warning}, nullptr, none},
      {"width-over-height bubbles of a metric plan",
       "",
       {{"1.10", "2.20"}, {"1.10", "2.20"}, {"2.30", "3.50"}, {"4.93", "1.10"}},
       nullptr,
       none},
      {"a heading over posts placed twice", "", {warning, warning}, "SIGNING PLAN", twice},
      {"posts that never repeat: pairs of spot levels", "", {{"1.25", "3.24"}, {"2.95", "3.10"}}, nullptr, none},
      {"sub-grid labels at both ends of their grid lines", "", {{"3.10", "3.11"}, {"3.10", "3.11"}}, nullptr, none},
      {"a title that names signs", "SIGNING AND STRIPING PLAN", {warning}, nullptr, onePost},
      {"a heading that names signs", "", {warning}, "СХЕМА РАССТАНОВКИ ДОРОЖНЫХ ЗНАКОВ", onePost},
      {"a work-zone traffic scheme", "", {warning}, "Схема организации дорожного движения", onePost},
      {"legend symbols are no signs", "", {warning}, "УСЛОВНЫЕ ЗНАКИ", none},
      {"a note that points to a signing plan", "", {warning}, "SEE SIGNING PLAN", none},
      {"a floor plan's numbers", "FIRST FLOOR PLAN", {warning, warning}, nullptr, none},
      {"a structural sheet's numbers", "FOUNDATION NOTES", {warning, warning}, nullptr, none},
  };
  for (const auto& c : cases) {
    PageMaker p(0);
    for (size_t i = 0; i < c.posts.size(); ++i) post(p, c.posts[i], 500 + 500.0 * static_cast<double>(i), 1000);
    if (c.heading) p.line(c.heading, 500, 1400, 20);
    std::string number = std::string(c.title).find("FOUNDATION") != std::string::npos ? "S-1" : "";
    EXPECT_EQ(signsOf(Set().add(p, number, c.title)), c.signs) << c.what;
  }
}

// A temporary traffic control plan of two phase sheets whose titles are
// drawn as outlines, not text: each sign stands labelled by its code at its
// place. A state's own codes carry no hyphen: the notes name them as signs
// (C27 "OPEN TRENCH" SIGN), or the code carries the state's mark.
TEST(StateSigns, PlacementsOfEachCodeOverThePhaseSheets) {
  PageMaker one(0), two(1);
  one.note({"10. A C27 \"OPEN TRENCH\" SIGN SHALL BE USED IN ADVANCE OF OPEN",
            "TRENCHES. POST A C46(CA) \"UNEVEN PAVEMENT\" SIGN IF NEEDED."},
           1300, 1500);
  one.line("W20-1", 400, 900, 9).line("W20-1", 1400, 300, 9).line("C27", 700, 900, 9);
  // SC3 (CA) carries a state's mark and counts; A5 is neither named nor marked, and TB has no
  // digit, so neither places a sign.
  one.line("SC3 (CA)", 900, 600, 12).line("A5", 1100, 600, 9).line("TB (NV)", 1000, 700, 9);
  // About 2.2 points from page one's first W20-1, it falls within reach and counts once.
  two.line("W20-1", 402, 901, 9);  // the same sign, left in place: at the same spot
  two.line("W20-1", 800, 300, 9).line("W20-1", 1800, 500, 9);
  two.line("C27", 300, 300, 9).line("C27", 600, 400, 9);
  // Both titles are empty, so both pages are unread and their placements add up as one series.
  Counting c = Set().add(one, "", "").add(two, "", "").count();
  std::map<std::string, const TakeoffItem*> signs;
  for (const auto& i : c.items)
    if (i.category == CategoryKey::signs) signs[i.mark] = &i;
  ASSERT_EQ(signs.size(), 3u);
  // Page one's two W20-1 plus page two's two new ones make 4, while all five placements stay as
  // locations.
  EXPECT_EQ(signs["W20-1"]->quantity, 4);
  EXPECT_EQ(signs["W20-1"]->note, "4 placements on Page 1, Page 2 added up");
  EXPECT_EQ(signs["W20-1"]->status, ItemStatus::ok);
  EXPECT_EQ(signs["W20-1"]->locs.size(), 5u);
  EXPECT_EQ(signs["C27"]->quantity, 3);
  EXPECT_EQ(signs["C27"]->description, "Sign C27");
  ASSERT_TRUE(signs.count("SC3(CA)"));
  EXPECT_EQ(signs["SC3(CA)"]->quantity, 1);

  // Sheets of different kinds over one site draw the same signs again.
  PageMaker site(0), signing(1);
  site.line("R1-1", 400, 900).line("R1-1", 1400, 300);
  signing.line("R1-1", 700, 700);
  // SITE PLAN and SIGNING AND MARKING PLAN give different keys, so the sheets are compared, not
  // added: the site plan's two R1-1 beat the signing plan's one.
  Counting kinds = Set().add(site, "C-2", "SITE PLAN").add(signing, "C-4", "SIGNING AND MARKING PLAN").count();
  const TakeoffItem* stop = testing::itemOf(kinds, "R1-1");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->quantity, 2);
  EXPECT_EQ(stop->reason, "shown on 2 sheets; counted on the sheet with the most placements");
}

TEST(StateSigns, CodesThatAreSigns) {
  const std::set<std::string> named = {"C27", "C46(CA)"};
  // C27 counts as named and SC3 (CA) by its mark; C28 and SC3 are neither, NE and IN are no state
  // marks here, and C27 SIGN or (CA) is no whole-line code.
  struct Case {
    const char* line;
    const char* code;  // nullptr: none
  } cases[] = {
      {"C27", "C27"},   {"SC3 (CA)", "SC3(CA)"}, {"C46 (CA)", "C46(CA)"}, {"W20-1(CA)", "W20-1(CA)"}, {"C28", nullptr},
      {"SC3", nullptr}, {"W3 (NE)", nullptr},    {"A1 (IN)", nullptr},    {"C27 SIGN", nullptr},      {"(CA)", nullptr},
  };
  for (const auto& c : cases) {
    auto got = stateSignCode(c.line, named);
    if (!c.code) {
      EXPECT_FALSE(got) << c.line;
      continue;
    }
    ASSERT_TRUE(got) << c.line;
    EXPECT_EQ(*got, c.code) << c.line;
  }
  PageMaker notes(0);
  notes.note({"POST A C46(CA) \"UNEVEN PAVEMENT\" SIGN (OR W8-11", "\"UNEVEN LANE\" SIGN)."}, 100, 1000);
  // INSTALL C27 SIGN names C27, but in SIGN AND SEAL A1 COPIES no SIGN follows A1, so A1 is not
  // named.
  notes.line("INSTALL C27 SIGN AT EACH END", 100, 800).line("SIGN AND SEAL A1 COPIES", 100, 700);
  EXPECT_EQ(namedSignCodes({notes.page}), (std::set<std::string>{"C27", "C46(CA)", "W8-11"}));
}

}  // namespace
}  // namespace engine
