/*
 * Tests the plan-set naming rules, a golden JSON result of a five-sheet fake set, the progress
 * order, and that a given name is kept while a failing page throws. The golden test writes the
 * result and compares it byte for byte with a stored file, which it rewrites first when the update
 * variable is set.
 */
#include "engine/pipeline/run_takeoff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/model/json.h"
#include "engine/testing/page_source.h"

namespace engine {
namespace {

using testing::FakeSource;
using testing::fiveSheetSet;
using testing::steppingClock;

TEST(PlanSetName, FromTitleOrFileName) {
  struct Case {
    const char* title;
    const char* file;
    const char* name;
  } cases[] = {
      {"COVER SHEET", "North_Lot-B (2).pdf", "North Lot B"},
      {"SITE PLAN - ACME LLC", "x.pdf", "Site Plan - Acme LLC"},
      {"", ".pdf", "Plan set"},
      {"SHEETS INDEX", "a__b.PDF", "a b"},                 // SHEETS counts as SHEET
      {"GENERALLY", "plans-2024 (13).Pdf", "plans-2024"},  // a hyphen before a digit stays
      {"12345", "Lot 7.pdf", "Lot 7"},                     // no letter
      {"A TITLE THAT RUNS ON AND ON FOR WELL OVER SIXTY CHARACTERS IN ALL", "long.pdf", "long"},
      {"ios app inc. building", "x.pdf", "IOS App INC. Building"},
      {"north-east (phase 2) wing", "x.pdf", "North-East (phase 2) Wing"},
      {"", "  Site  plan   (1).pdf", "Site plan"},
  };
  // Each case's title goes on the only sheet, so it is the one planSetName considers.
  for (const auto& c : cases) {
    Sheet first;
    first.title = c.title;
    EXPECT_EQ(planSetName({first}, c.file), c.name) << c.title << " / " << c.file;
  }
  // With no sheets there is no title, so the file name alone gives the name.
  EXPECT_EQ(planSetName({}, "Plans.pdf"), "Plans");
}

// Reads a whole file as bytes; a file that cannot be opened yields an empty string, so the
// comparison fails instead of throwing.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RunTakeoff, GoldenResultOfAFiveSheetSet) {
  FakeSource source(fiveSheetSet());
  TakeoffRun run =
      runTakeoff(source, TakeoffMeta{"", "Acme_Site-Plans.pdf", 123456}, readerImageOps(), {}, steppingClock());
  ASSERT_EQ(run.pages.size(), 5u);
  // The stored form, byte for byte (`jq . five_sheets.json` shows it readably).
  std::string got = writeJson(Json(run.result)) + "\n";
  std::string path = std::string(VARNOLT_SOURCE_DIR) + "/engine/pipeline/testdata/five_sheets.json";
  // With the variable set, the stored file is overwritten with the current output before the
  // comparison, which then passes.
  if (std::getenv("VARNOLT_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << got;
  EXPECT_EQ(got, readText(path));
}

TEST(RunTakeoff, ProgressBeforeEachPhaseAndPage) {
  FakeSource source(fiveSheetSet());
  std::vector<std::string> seen;
  // An absent page or pages is shown as "-".
  runTakeoff(source, TakeoffMeta{"Mine", "a.pdf", 1}, readerImageOps(), [&](const Progress& p) {
    seen.push_back(p.phase + "|" + (p.page ? std::to_string(*p.page) : "-") + "|" +
                   (p.pages ? std::to_string(*p.pages) : "-") + "|" + p.message);
  });
  // Only the pipeline's own phases appear: the site and overlay phases come from the job, not from
  // runTakeoff.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "open|-|5|Opened 5 sheets", "read|1|5|Reading sheet 1 of 5", "read|2|5|Reading sheet 2 of 5",
                      "read|3|5|Reading sheet 3 of 5", "read|4|5|Reading sheet 4 of 5", "read|5|5|Reading sheet 5 of 5",
                      "index|-|5|Indexing title blocks", "items|-|5|Finding tags, schedules and call-outs",
                      "conflicts|-|5|Checking every sheet against every other sheet", "done|-|5|Done"}));
}

TEST(RunTakeoff, KeepsAGivenNameAndFailsWithTheReader) {
  FakeSource source(fiveSheetSet());
  // A given name is kept as is, not derived.
  EXPECT_EQ(runTakeoff(source, TakeoffMeta{"My set", "a.pdf", 1}, readerImageOps()).result.planSet.name, "My set");
  // failAt 2 makes the third page's fetch throw, and runTakeoff passes the exception on.
  FakeSource broken(fiveSheetSet(), 2);
  EXPECT_THROW(runTakeoff(broken, TakeoffMeta{"", "a.pdf", 1}, readerImageOps()), std::runtime_error);
}

}  // namespace
}  // namespace engine
