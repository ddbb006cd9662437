#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/crosssheet/facts.h"
#include "engine/pipeline/numbering.h"
#include "engine/pipeline/run_takeoff.h"
#include "engine/scalebar/scale_bars.h"
#include "engine/sheet/location.h"
#include "engine/takeoff/takeoff.h"
#include "engine/text/json.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/document_builder.h"

namespace engine {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TakeoffRun takeoff(std::string bytes) {
  auto doc = openPdf(std::make_shared<const std::string>(std::move(bytes)));
  return runTakeoff(*doc, TakeoffMeta{"", "set.pdf", 0}, readerImageOps(), {}, [] { return int64_t{0}; });
}

// The conflicts of the labelled-value and scale-bar checks, in their order
// (the counting's own, of any kind, are not theirs).
std::vector<Conflict> crossSheetAndScale(const TakeoffRun& run) {
  std::vector<Conflict> out = compareFacts(harvestFacts(run.pages, run.result.sheets));
  for (auto& c : checkScaleBars(run.pages, run.result.sheets)) out.push_back(std::move(c));
  return out;
}

struct Text {
  double x, y, size;
  std::string text;
};

// 36 x 24 in sheets in Helvetica, one page per list of texts.
std::string setOf(const std::vector<std::vector<Text>>& sheets) {
  pdf::DocumentBuilder doc;
  pdf::Ref font = doc.standardFont("Helvetica");
  pdf::Ref resources = doc.objects().add(pdf::Dict{{"Font", pdf::Object(pdf::Dict{{"F1", pdf::Object(font)}})}});
  for (const auto& texts : sheets) {
    pdf::ContentBuilder cb;
    for (const Text& t : texts) cb.text("F1", t.size, t.x, t.y, t.text);
    doc.addPage(pdf::PageSpec{2592, 1728, 0, cb.take(), pdf::Object(resources)});
  }
  return doc.save();
}

// Two sheets with a title block each, and the same labelled values spelled
// differently on each, all agreeing but the pond's normal water level.
std::string twoSheetSet() {
  return setOf({
      {{2250, 160, 16, "SITE PLAN"},
       {2250, 120, 8, "SCALE: 1\" = 30'"},
       {2450, 60, 24, "C-1"},
       {600, 1100, 12, "POND 1"},
       {600, 1085, 10, "TOP OF BANK = 24.50"},
       {600, 1072, 10, "NWL = 20.00"},
       {600, 1059, 10, "BOTTOM = 18.00"},
       {1500, 1300, 10, "FFE = 26.50"},
       {1500, 1200, 10, "PARCEL NO.: 14-2031-007-0060"},
       {1500, 1100, 10, "ZONING: C-2 GENERAL COMMERCIAL"},
       {1500, 1000, 10, "TOTAL SITE AREA: 2.88 AC"},
       {1500, 900, 10, "FRONT YARD SETBACK: 25'"},
       {1500, 800, 10, "10' SIDE YARD SETBACK"},
       {1500, 700, 10, "EXISTING ZONING: AG"},
       // A graphic scale that agrees with the title block: 0, 30, 60 at 2.4 pt per foot.
       {1000, 300, 10, "GRAPHIC SCALE"},
       {1000, 312, 8, "0"},
       {1072, 312, 8, "30"},
       {1144, 312, 8, "60"}},
      {{2250, 160, 16, "GRADING PLAN"},
       {2250, 120, 8, "SCALE: 1\" = 30'"},
       {2450, 60, 24, "C-2"},
       {400, 1400, 12, "POND 1 DATA"},
       {400, 1385, 10, "TOP OF BANK ELEV.: 24.5'"},
       {400, 1372, 10, "NWL: 20.50"},
       {400, 1359, 10, "BOTTOM EL. = 18.00"},
       {1800, 1300, 10, "FINISHED FLOOR = 26.50"},
       {1800, 1200, 10, "PARCEL NO: 14-2031-007-0060"},
       {1800, 1100, 10, "ZONING: C-2 General Commercial"},
       {1800, 1000, 10, "SITE AREA: 125,453 SF"},
       {1800, 900, 10, "25' FRONT YARD SETBACK"},
       {1800, 800, 10, "SIDE YARD SETBACK: 10'"},
       {1800, 700, 10, "PROPOSED ZONING: C-2"}},
  });
}

TEST(PlanSets, OnlyTheValueThatDiffersIsReportedWhereItIsPrinted) {
  TakeoffRun run = takeoff(twoSheetSet());
  ASSERT_EQ(run.result.sheets.size(), 2u);
  ASSERT_EQ(run.result.sheets[0].label, "C-1");
  ASSERT_EQ(run.result.sheets[1].label, "C-2");
  // Every labelled value is read, ten on each sheet, so the agreement of the
  // others is not for want of reading them.
  EXPECT_EQ(harvestFacts(run.pages, run.result.sheets).size(), 20u);
  auto cs = crossSheetAndScale(run);
  ASSERT_EQ(cs.size(), 1u) << cs[0].headline << " / " << (cs.size() > 1 ? cs[1].headline : "");
  const Conflict& c = cs[0];
  EXPECT_EQ(c.headline, "Normal water level for Pond 1 reads 20.00 on C-1 but 20.50 on C-2");
  EXPECT_EQ(c.delta, "0.50 ft");
  ASSERT_EQ(c.values.size(), 2u);
  struct Want {
    const char* sheet;
    const char* text;
    double x, y;  // where the value's line was drawn
  } want[] = {{"C-1", "NWL = 20.00", 600, 1072}, {"C-2", "NWL: 20.50", 400, 1372}};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(c.values[i].locs.size(), 1u);
    const Location& l = c.values[i].locs[0];
    EXPECT_EQ(l.sheet, want[i].sheet);
    EXPECT_EQ(l.text, want[i].text);
    // The box runs from the label's start across the printed value.
    EXPECT_NEAR(l.x0, want[i].x, 0.5);
    EXPECT_GT(l.x1, want[i].x + 45);
    EXPECT_LT(l.y0, want[i].y);
    EXPECT_GT(l.y1, want[i].y + 5);
    EXPECT_EQ(l.inY, roundTenth((1728 - (l.y0 + l.y1) / 2) / 72));
  }
}

// A restroom set whose architect prints its job number in the title block of
// every sheet; the electrical engineer's sheet carries the engineer's own,
// in a block of its own or in the architect's.
TEST(PlanSets, EachFirmPrintsItsOwnJobNumber) {
  auto sheet = [](const char* number, const char* job, bool consultantBlock) {
    std::vector<Text> t = {
        {2250, 160, 16, "FLOOR PLAN"}, {2450, 60, 24, number}, {2380, 120, 9, "Job No."}, {2440, 120, 9, job}};
    if (consultantBlock) {
      t.push_back({1700, 140, 8, "ELECTRICAL ENGINEER"});
      t.push_back({1700, 80, 8, "JOB NO: 2017-061"});
    }
    return t;
  };
  auto crossSheet = [](const std::string& pdf) {
    std::vector<std::string> out;
    for (const Conflict& c : crossSheetAndScale(takeoff(pdf))) out.push_back(c.headline + "|" + c.severity);
    return out;
  };
  EXPECT_EQ(
      crossSheet(setOf({sheet("A-1", "10347", false), sheet("A-2", "10347", false), sheet("E-1", "10347", true)})),
      std::vector<std::string>{});
  // The engineer's number filled into the architect's block on the
  // engineer's own sheet: the firm's own, as consultants' sheets carry it.
  EXPECT_EQ(
      crossSheet(setOf({sheet("A-1", "10347", false), sheet("A-2", "10347", false), sheet("E-1", "2017-061", false)})),
      std::vector<std::string>{});
  // Another number on the sheets of a discipline that is no trade: worth a
  // look, no more.
  EXPECT_EQ(
      crossSheet(setOf({sheet("A-1", "10347", false), sheet("A-2", "10347", false), sheet("L-1", "2017-061", false)})),
      std::vector<std::string>{"Job number reads 10347 on A-1, A-2 but 2017-061 on L-1|medium"});
  // One architect's sheet from another job.
  EXPECT_EQ(
      crossSheet(setOf({sheet("A-1", "10347", false), sheet("A-2", "10374", false), sheet("A-3", "10347", false)})),
      std::vector<std::string>{"Job number reads 10347 on A-1, A-3 but 10374 on A-2|high"});
}

TEST(PlanSets, ExampleSetReportsItsPlantedDisagreements) {
  std::string path = std::string(VARNOLT_SOURCE_DIR) + "/web/public/example/Bramholt-LotF.pdf";
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build the example_plan_set target";
  auto cs = crossSheetAndScale(takeoff(readFile(path)));
  ASSERT_EQ(cs.size(), 2u);

  EXPECT_EQ(cs[0].kind, "cross-sheet");
  EXPECT_EQ(cs[0].headline, "Normal water level for Pond 1 reads 20.00 on C-3.0 but 20.50 on C-3.1");
  EXPECT_EQ(cs[0].delta, "0.50 ft");
  EXPECT_EQ(cs[0].severity, "high");
  ASSERT_EQ(cs[0].values.size(), 2u);
  EXPECT_EQ(cs[0].values[0].locs.at(0).text, "NWL = 20.00");
  EXPECT_EQ(cs[0].values[1].locs.at(0).text, "NWL = 20.50");

  EXPECT_EQ(cs[1].kind, "scale");
  EXPECT_EQ(cs[1].headline, "C-5.0: the title block says 1\" = 20' but the graphic scale bar measures 1\" = 30'");
  EXPECT_EQ(cs[1].delta, "50%");
  ASSERT_EQ(cs[1].values.size(), 2u);
  EXPECT_EQ(cs[1].values[0].locs.at(0).text, "1\" = 20'");
  EXPECT_EQ(cs[1].values[1].locs.at(0).text, "graphic scale reads 1\" = 30'");
  // Both readings stand on C-5.0: the title strip at the right, the bar below the plan.
  EXPECT_GT(cs[1].values[0].locs[0].inX, 30);
  EXPECT_GT(cs[1].values[1].locs[0].inY, 18);
}

// Whether the set's truth list (engine/takeoff/truth/README.md) names the
// conflict as a real disagreement: by its kind and subject, or by every word
// of one group of its keywords standing whole in the conflict's texts.
bool listedAsReal(const Json& truth, const Conflict& c) {
  std::string text = c.kind + " " + c.attribute + " " + c.subject + " " + c.headline + " " + c.why + " " + c.delta;
  for (const auto& v : c.values) text += " " + v.display;
  text = toUpper(text);
  auto holds = [&](const std::string& word) {
    std::string w = toUpper(word);
    for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1)) {
      bool before = at == 0 || !isAsciiWord(static_cast<unsigned char>(text[at - 1]));
      bool after = at + w.size() == text.size() || !isAsciiWord(static_cast<unsigned char>(text[at + w.size()]));
      if (before && after) return true;
    }
    return false;
  };
  for (const auto& real : truth.value("conflicts", Json::array())) {
    if (!real.contains("keywords")) {
      if (real.value("kind", "") == c.kind &&
          removeSpace(toUpper(real.value("subject", ""))) == removeSpace(toUpper(c.subject)))
        return true;
      continue;
    }
    Json groups = real["keywords"];
    if (!groups.empty() && groups[0].is_string()) groups = Json::array({groups});
    for (const auto& g : groups)
      if (std::all_of(g.begin(), g.end(), [&](const Json& w) { return holds(w.get<std::string>()); })) return true;
  }
  return false;
}

// The corpus sets are real and unaltered, and each set's truth list names
// its real disagreements. These checks report no other with high severity:
// a lesser reading the list does not name (a consultant's own job number,
// printed alike on each discipline's sheets, reported for a look) is the
// bench's to count against the list (bench/plan_truth.py).
TEST(PlanSets, CorpusSetsHoldNoDisagreementOfTheseChecks) {
  std::string dir = std::string(VARNOLT_CORPUS_DIR) + "/plansets";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int sets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".pdf") continue;
    ++sets;
    std::string list =
        std::string(VARNOLT_SOURCE_DIR) + "/engine/takeoff/truth/" + entry.path().stem().string() + ".json";
    Json truth = std::filesystem::exists(list) ? Json::parse(readFile(list)) : Json::object();
    auto cs = crossSheetAndScale(takeoff(readFile(entry.path().string())));
    for (const Conflict& c : cs)
      if (c.severity == "high" && !listedAsReal(truth, c))
        ADD_FAILURE() << entry.path().filename() << ": " << c.headline;
  }
  EXPECT_GT(sets, 0);
}

}  // namespace
}  // namespace engine
