#include <gtest/gtest.h>

#include "engine/counting/count_items.h"
#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using Sheets = testing::PlanSet;

std::vector<const TakeoffItem*> keywordRows(const Counting& c, const std::string& prefix = "K:") {
  std::vector<const TakeoffItem*> out;
  for (const auto& i : c.items)
    if (i.key.rfind(prefix, 0) == 0) out.push_back(&i);
  return out;
}

TEST(KeywordCallouts, CountedMeasuredOrForReference) {
  std::string ninety = "SILT FENCE " + std::string(79, 'X');
  Sheets s;
  s.add("C-1", "EXISTING CONDITIONS SURVEY", {"EX. FIRE HYDRANT", "CATCH BASIN", "STOP BAR"});
  for (int i = 0; i < 7; ++i) {  // at a different spot on each sheet: not boilerplate
    PageMaker p(static_cast<int>(s.pages.size()));
    p.line("SILT FENCE", 300, 1000 - 20.0 * i);
    s.add(p, "C-" + std::to_string(i + 2), "EROSION CONTROL PLAN");
  }
  s.add("C-9", "SITE PLAN",
        {"FIRE HYDRANT", "FIRE HYDRANT (TYP.)", "CATCH BASIN", "THERMOPLASTIC STOP BAR", ninety, ninety + "X"});
  s.add("C-10", "SITE PLAN", {"FIRE HYDRANT"});
  s.add("C-11", "DETAILS", {"BOLLARD"});  // not a site or floor sheet
  Counting r = s.count();
  std::vector<std::string> keys;
  for (const auto* k : keywordRows(r, "K:")) keys.push_back(k->key);
  EXPECT_EQ(keys, (std::vector<std::string>{"K:Silt fence", "K:Fire hydrant", "K:Catch basin", "K:Stop bar",
                                            "K:Thermoplastic pavement marking"}));
  auto rows = keywordRows(r, "K:");
  const TakeoffItem& silt = *rows[0];
  EXPECT_EQ(silt.unit, "LF");
  EXPECT_FALSE(silt.quantityKnown);
  EXPECT_EQ(silt.locs.size(), 8u);  // seven sheets, and the 90-character block on C-9
  EXPECT_EQ(silt.reason,
            "called out on C-2, C-3, C-4, C-5, C-6, C-7 and 2 more but the plans state no length — measure the run to "
            "price it");
  const TakeoffItem& hydrant = *rows[1];
  EXPECT_EQ(hydrant.quantity, 2);
  EXPECT_EQ(hydrant.sheets, (std::vector<std::string>{"C-9"}));
  EXPECT_EQ(hydrant.reason,
            "counted from call-out text — confirm each symbol on the sheet; a TYP call-out can cover more locations "
            "than it is written at; also shown on the existing-conditions sheet C-1 — may be existing; also called out "
            "on C-10; counted on C-9");
  const TakeoffItem& basin = *rows[2];
  EXPECT_EQ(basin.category, CategoryKey::reference);
  EXPECT_EQ(basin.description, "Catch basin (existing)");
  EXPECT_EQ(basin.note, "the same call-out is on C-1 — shown for reference, not counted as proposed");
  EXPECT_EQ(basin.existing, true);
  EXPECT_EQ(rows[3]->quantity, 1);  // the stop bar: counted, its text differs from the survey's
  EXPECT_EQ(rows[4]->unit, "LF");
  EXPECT_EQ(rows[4]->status, ItemStatus::verify);
}

TEST(KeywordCallouts, ExistingWorkIsShownNotCounted) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> plans;  // blocks of the sheets C-3, C-4 …
    const char* category;                         // of the one K: row; nullptr: none
    double quantity;
    const char* sheet;
    const char* note;  // nullptr: none
  } cases[] = {
      {"marked existing",
       {{"EX. STORM MANHOLE"}},
       "reference",
       1,
       "C-3",
       "the call-out marks it as existing work — shown for reference, not counted as proposed"},
      {"EX as a word",
       {{"EX STORM MANHOLE", "EXIST. MANHOLE"}},
       "reference",
       2,
       "C-3",
       "the call-out marks it as existing work — shown for reference, not counted as proposed"},
      {"existing beside proposed", {{"EX. STORM MANHOLE", "PROPOSED MANHOLE"}}, "drainage", 1, "C-3", nullptr},
      // More existing call-outs on one sheet do not outweigh one proposed on another.
      {"proposed on the quieter sheet",
       {{"EX. MANHOLE", "EX MANHOLE RIM 21.4"}, {"MANHOLE"}},
       "drainage",
       1,
       "C-4",
       nullptr},
      {"a word that begins with EX", {{"EXTERIOR LIGHT POLE"}}, "other", 1, "C-3", nullptr},
      {"to remain",
       {{"LIGHT POLE TO REMAIN"}},
       "reference",
       1,
       "C-3",
       "the call-out marks it as existing work — shown for reference, not counted as proposed"},
      // The note is existing work, but its mark names something else.
      {"a mark elsewhere in the note", {{"LIGHT POLE AT EXISTING WALK"}}, nullptr, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Sheets s;
    for (size_t i = 0; i < c.plans.size(); ++i) s.add("C-" + std::to_string(i + 3), "DRAINAGE PLAN", c.plans[i]);
    Counting r = s.count();
    auto rows = keywordRows(r, "K:");
    if (!c.category) {
      EXPECT_TRUE(rows.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(nameOf(rows[0]->category), c.category) << c.name;
    EXPECT_EQ(rows[0]->quantity, c.quantity) << c.name;
    EXPECT_EQ(rows[0]->sheets, std::vector<std::string>{c.sheet}) << c.name;
    EXPECT_EQ(rows[0]->existing.value_or(false), c.note != nullptr) << c.name;
    if (c.note) { EXPECT_EQ(rows[0]->note, c.note) << c.name; }
  }
  // Printed word for word on the survey too: the survey's note.
  Counting survey = Sheets()
                        .add("C-1", "EXISTING CONDITIONS SURVEY", {"EX. STORM MANHOLE"})
                        .add("C-4", "DRAINAGE PLAN", {"EX. STORM MANHOLE"})
                        .count();
  auto both = keywordRows(survey, "K:");
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0]->description, "Manhole (existing)");
  EXPECT_EQ(both[0]->note, "the same call-out is on C-1 — shown for reference, not counted as proposed");
}

TEST(KeywordCallouts, CleanoutsNamedInWords) {
  struct Case {
    const char* text;
    const char* category;  // of the one K: row; nullptr: none
  } cases[] = {
      {"WASTE STUB & CLEAN OUT IN BOX", "sewer"},
      {"4\" CLEANOUT TO GRADE (TYP.)", "sewer"},
      {"SANITARY CLEAN-OUT", "sewer"},
      {"CLEAN OUT", "sewer"},
      {"2 - 4\" C.O. TO GRADE", "sewer"},
      {"EX. CLEANOUT", "reference"},
      {"CLEAN OUT EXISTING DITCH", nullptr},
      {"CONTRACTOR TO CLEAN OUT INLET", nullptr},
      {"PER C.O. #3", nullptr},
      {"C.O. NO. 2 REVISION", nullptr},
      {"CERTIFICATE OF OCCUPANCY (C.O.)", nullptr},
      {"C.O.T.S. FIXTURE", nullptr},
  };
  for (const auto& c : cases) {
    Counting r = Sheets().add("P-1", "PLUMBING PLAN", {c.text}).count();
    auto rows = keywordRows(r, "K:");
    if (!c.category) {
      EXPECT_TRUE(rows.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u) << c.text;
    EXPECT_EQ(nameOf(rows[0]->category), c.category) << c.text;
    EXPECT_EQ(rows[0]->key, "K:Cleanout") << c.text;
  }
  // A plumbing plan titled with its schedules is read where its view label
  // names the plan; details and a legend are not.
  PageMaker plan(0), details(1);
  plan.line("PLUMBING PLAN - WASTE & VENT", 300, 200, 20);
  plan.line("WASTE STUB & CLEAN OUT IN BOX", 300, 1000);
  plan.line("LEGEND", 1200, 1000);
  plan.line("CO CLEANOUT", 1220, 950);
  details.line("ENLARGED PLUMBING PLAN", 300, 200, 20);
  details.line("CLEANOUT TO GRADE", 300, 1000);
  details.line("CLEANOUT TO GRADE", 300, 800);
  Counting r = Sheets().add(plan, "P-1", "PLUMBING PLAN & SCHEDULES").add(details, "P-2", "PLUMBING DETAILS").count();
  auto rows = keywordRows(r, "K:");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->quantity, 1);
  EXPECT_EQ(rows[0]->sheets, std::vector<std::string>{"P-1"});
  EXPECT_EQ(rows[0]->reason, "counted from call-out text — confirm each symbol on the sheet");
}

// A run whose length a quantity call-out states is that call-out's row: the
// row to measure keeps only what no quantity states.
TEST(KeywordCallouts, NoRunToMeasureBesideItsStatedQuantity) {
  struct Case {
    const char* name;
    std::vector<std::string> blocks;
    std::vector<std::string> measured;  // the K: row's location texts; empty: no K: row
  } cases[] = {
      {"the call-out itself", {"INSTALL 992 LF OF SILT FENCE"}, {}},
      {"the call-out and a label", {"INSTALL 992 LF OF SILT FENCE", "SILT FENCE (TYP.)"}, {}},
      {"another stripe than the stated one",
       {"1,224 LF OF 4\" WHITE STRIPE", "6\" YELLOW STRIPE"},
       {"6\" YELLOW STRIPE"}},
      {"removal states nothing new",
       {"REMOVE 200 LF OF SILT FENCE", "SILT FENCE"},
       {"REMOVE 200 LF OF SILT FENCE", "SILT FENCE"}},
      {"no quantity", {"SILT FENCE"}, {"SILT FENCE"}},
  };
  for (const auto& c : cases) {
    Counting r = Sheets().add("C-6", "EROSION CONTROL AND MARKING PLAN", c.blocks).count();
    std::vector<std::string> measured;
    for (const auto* k : keywordRows(r, "K:")) {
      EXPECT_FALSE(k->quantityKnown) << c.name;
      for (const auto& l : k->locs) measured.push_back(l.text);
    }
    EXPECT_EQ(measured, c.measured) << c.name;
  }
}

// Over the sheets of one series (the same plan for different streets) the
// call-outs add up, one drawn again at the same spot counted once; over
// sheets of different kinds the one with the most counts.
TEST(KeywordCallouts, ASeriesAddsUpAndSheetsOfOtherKindsRepeat) {
  auto sheet = [](std::vector<std::pair<double, double>> spots, const std::string& text) {
    PageMaker p(0);
    for (auto [x, y] : spots) p.line(text, x, y);
    return p;
  };
  const std::string ramp = "CONSTRUCT NEW ADA-COMPLIANT CURB RAMP";
  Counting series = Sheets()
                        .add(sheet({{300, 1000}, {900, 400}}, ramp), "C100", "CENTRAL AVENUE ROADWAY PLAN")
                        .add(sheet({{300, 1000}, {1500, 700}}, ramp), "C101", "BEACH BOULEVARD ROADWAY PLAN")
                        .add(sheet({{600, 600}}, ramp), "C102", "OCEAN AVENUE ROADWAY PLAN")
                        .count();
  auto rows = keywordRows(series);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->key, "K:Curb ramp");
  EXPECT_EQ(rows[0]->category, CategoryKey::other);
  EXPECT_EQ(rows[0]->quantity, 4);  // C101's first at C100's spot is C100's
  EXPECT_EQ(rows[0]->locs.size(), 4u);
  EXPECT_EQ(rows[0]->sheets, (std::vector<std::string>{"C100", "C101", "C102"}));
  EXPECT_EQ(rows[0]->reason, "counted from call-out text — confirm each symbol on the sheet");

  Counting kinds = Sheets()
                       .add(sheet({{300, 1000}, {900, 400}}, "FIRE HYDRANT"), "C-2", "SITE PLAN")
                       .add(sheet({{1200, 800}}, "FIRE HYDRANT"), "C-5", "UTILITY PLAN")
                       .count();
  rows = keywordRows(kinds);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->quantity, 2);
  EXPECT_EQ(rows[0]->sheets, std::vector<std::string>{"C-2"});
  EXPECT_EQ(rows[0]->reason,
            "counted from call-out text — confirm each symbol on the sheet; also called out on C-5; counted on C-2");
}

// What one call-out says: the thing it names, how many, and whether it is new.
TEST(KeywordCallouts, WhatACalloutStates) {
  struct Case {
    const char* block;
    const char* key;  // of the one K: row; nullptr: none
    double quantity;
    const char* category;
  } cases[] = {
      // New work, though the note names existing work besides.
      {"INSTALL NEW INLET AND CONNECT TO EXISTING INLET WITH 120 LF OF 12\" DUCTILE IRON PIPE", "K:New inlet", 1,
       "drainage"},
      {"CONNECT NEW PIPE TO EXISTING CATCH BASIN", "K:Catch basin", 1, "reference"},
      {"PROTECT EXISTING CURB RAMP", "K:Curb ramp", 1, "reference"},
      // A count stated before a plural name; a size is no count.
      {"CONSTRUCT (2) NEW ADA-COMPLIANT CURB RAMPS", "K:Curb ramp", 2, "other"},
      {"2 CURB RAMPS", "K:Curb ramp", 2, "other"},
      {"6 FT CURB RAMPS", "K:Curb ramp", 1, "other"},
      // A field survey's shot labels what is there already.
      {"4.48 SANITARY MANHOLE", nullptr, 0, nullptr},
      {"SANITARY MANHOLE RIM=5.17", nullptr, 0, nullptr},
      {"SANITARY MANHOLE", "K:Sanitary manhole", 1, "sewer"},
      // One call-out is one thing to count: the ramp's mat.
      {"ADA CURB RAMP WITH DETECTABLE WARNING", "K:Detectable warning mat", 1, "sidewalk"},
  };
  for (const auto& c : cases) {
    Counting r = Sheets().add("C-3", "SITE PLAN", {c.block}).count();
    auto rows = keywordRows(r);
    if (!c.key) {
      EXPECT_TRUE(rows.empty()) << c.block;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u) << c.block;
    EXPECT_EQ(rows[0]->key, c.key) << c.block;
    EXPECT_EQ(rows[0]->quantity, c.quantity) << c.block;
    EXPECT_EQ(nameOf(rows[0]->category), c.category) << c.block;
  }
  // The pipe of the new inlet's call-out is its own row, with its length.
  Counting inlet = Sheets()
                       .add("C-3", "SITE PLAN",
                            {"INSTALL NEW INLET AND CONNECT TO EXISTING INLET WITH 120 LF OF 12\" DUCTILE IRON PIPE"})
                       .count();
  auto pipe = keywordRows(inlet, "Q:");
  ASSERT_EQ(pipe.size(), 1u);
  EXPECT_EQ(pipe[0]->category, CategoryKey::pipe);
  EXPECT_EQ(pipe[0]->quantity, 120);
  EXPECT_EQ(pipe[0]->unit, "LF");
}

}  // namespace
}  // namespace engine
