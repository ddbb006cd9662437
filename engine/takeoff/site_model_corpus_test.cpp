// The site model of real plan sets: the example set's model as an estimator
// checks it, and every corpus file giving a model or none, never a crash
// (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/pipeline/job.h"
#include "engine/site/site_json.h"
#include "engine/takeoff/takeoff.h"
#include "pdf/document/test_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Parsed = nlohmann::ordered_json;

using pdf::testing::readAll;

// The `done` answer of the worker's job for a file, or null when the job
// answers with an error.
Parsed doneFor(const fs::path& file) {
  TakeoffRequest request{TakeoffFile{file.filename().string(), std::make_shared<const std::string>(readAll(file))}, ""};
  Parsed done;
  handleTakeoffMessage(request, [&](const std::string& json, std::string) {
    Parsed m = Parsed::parse(json);
    if (m["type"] == "done") done = std::move(m);
  });
  return done;
}

// What holds for every delivered model.
void expectWellFormed(const SiteModel& m, const TakeoffResult& result) {
  ASSERT_TRUE(m.plate);
  ASSERT_GE(m.source.sheets.size(), 2u);
  EXPECT_TRUE(!m.contours.empty() || m.elevations.size() >= 12);
  ASSERT_EQ(m.grid.z.size(), size_t(m.grid.nx) * size_t(m.grid.ny));
  for (float z : m.grid.z) ASSERT_TRUE(std::isfinite(z) && z >= m.zmin - 1e-3 && z <= m.zmax + 1e-3);
  for (const ContourLine& c : m.contours) {
    ASSERT_EQ(c.pts.size() % 2, 0u);
    ASSERT_GE(c.pts.size(), 4u);
  }
  EXPECT_EQ(m.pond.has_value(), m.pondPlan.has_value());
  // Every counted item is placed or says why not.
  EXPECT_EQ(m.placed.size() + m.unplaced.size(), result.items.size());
  for (const UnplacedItem& u : m.unplaced) EXPECT_FALSE(u.why.empty());
  ASSERT_FALSE(m.notes.empty());
  EXPECT_TRUE(m.notes[0].starts_with("The site is the ")) << m.notes[0];
}

TEST(SiteModelExample, TheFrameThePondAndTheGridOfTheExampleSet) {
  const fs::path file = fs::path(VARNOLT_SOURCE_DIR) / "web/public/example/Bramholt-LotF.pdf";
  const Parsed done = doneFor(file);
  ASSERT_TRUE(done.is_object());
  ASSERT_TRUE(done["site"].is_object());
  const SiteModel m = siteFromJson(done["site"]);
  const TakeoffResult result = [&] {
    auto doc = openPdf(std::make_shared<const std::string>(readAll(file)));
    return runTakeoff(*doc, {"", "Bramholt-LotF.pdf", 0}, readerImageOps()).result;
  }();
  expectWellFormed(m, result);

  // The frame: every sheet drawn at 1" = 20'; the walk opens on the site plan.
  std::vector<std::string> at20;
  for (const Sheet& s : result.sheets)
    if (s.scale == "1\" = 20'") at20.push_back(s.label);
  EXPECT_EQ(m.source.feetPerInch, 20);
  EXPECT_EQ(m.source.sheets, at20);
  EXPECT_EQ(m.plate->label, "C-2.0");
  EXPECT_EQ(m.plate->overlayPage, m.plate->page + done["indexCount"].get<int>());
  EXPECT_EQ(m.bounds.x1, 36 * 20);

  // Contour lines of the grading plan, every foot from 19 to 28, and all
  // elevations within the band they give.
  std::set<double> values;
  for (const ContourLine& c : m.contours) {
    EXPECT_EQ(c.sheet, "C-3.0");
    values.insert(c.z);
  }
  EXPECT_EQ(values, (std::set<double>{19, 20, 21, 22, 23, 24, 25, 26, 27, 28}));
  for (const ElevationPoint& e : m.elevations) EXPECT_TRUE(e.z >= 18 && e.z <= 29) << e.z << " on " << e.sheet;

  // The pond from the pond grading sheet, placed at the pond call-out.
  ASSERT_TRUE(m.pond);
  EXPECT_EQ(m.pond->bottom, 18.0);
  EXPECT_EQ(m.pond->dhw, 23.1);
  EXPECT_EQ(m.pondPlan->source, "C-3.1");
  EXPECT_EQ(m.pondPlan->areaSF, 13320);
  const PlacedItem* pond = nullptr;
  for (const PlacedItem& p : m.placed)
    if (p.mark == "POND 1") pond = &p;
  ASSERT_TRUE(pond);
  double cx = 0, cy = 0;
  const size_t n = m.pond->ring.size() / 2;
  for (size_t k = 0; k < n; ++k) cx += m.pond->ring[2 * k], cy += m.pond->ring[2 * k + 1];
  EXPECT_NEAR(cx / double(n), pond->x, 0.5);
  EXPECT_NEAR(cy / double(n), pond->y, 0.5);

  // A 150 x 150 grid whose heights lie between the heights read, carved
  // down to the pond bottom.
  EXPECT_EQ(m.grid.nx, 150);
  EXPECT_EQ(m.grid.ny, 150);
  double lo = 18, hi = 0;
  for (const ElevationPoint& e : m.elevations) lo = std::min(lo, e.z), hi = std::max(hi, e.z);
  for (const ContourLine& c : m.contours) hi = std::max(hi, c.z);
  EXPECT_LT(hi, 29);
  EXPECT_EQ(m.zmin, 18);
  EXPECT_LE(m.zmax, hi + 0.005);
  EXPECT_GE(m.zmax, 27);
}

// The grading sheets' lines are kept from the takeoff's read and give the
// model that reading each sheet again gives; nothing else is kept.
TEST(SiteModelExample, LinesKeptFromTheReadGiveTheModelOfASecondRead) {
  const fs::path file = fs::path(VARNOLT_SOURCE_DIR) / "web/public/example/Bramholt-LotF.pdf";
  auto doc = openPdf(std::make_shared<const std::string>(readAll(file)));
  TakeoffRun run = runTakeoff(*doc, {"", "Bramholt-LotF.pdf", 0}, readerImageOps());
  std::vector<int> grading;
  for (const Sheet& s : run.result.sheets)
    if (readsLinesOf(s)) grading.push_back(s.page);
  ASSERT_GE(grading.size(), 2u);
  EXPECT_EQ(run.siteLines.pages(), grading);
  EXPECT_GT(run.siteLines.bytes(), 0u);

  auto modelOf = [&](TakeoffRun& r) { return siteToJson(buildSiteModel(siteModelInput(*doc, r))).dump(); };
  const std::string kept = modelOf(run);
  EXPECT_TRUE(run.siteLines.pages().empty());  // each handed over once
  EXPECT_EQ(run.siteLines.bytes(), 0u);
  const std::string again = modelOf(run);  // nothing kept: every sheet read again
  EXPECT_EQ(kept, again);
  EXPECT_NE(kept.find("\"contours\":[{"), std::string::npos);
}

TEST(SiteModelCorpus, EveryFileGivesAModelOrNone) {
  const fs::path root = VARNOLT_CORPUS_DIR;
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  std::vector<fs::path> files;
  for (const char* dir : {"plansets", "robustness"})
    for (const auto& e : fs::directory_iterator(root / dir))
      if (e.path().extension() == ".pdf") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::unique_ptr<PageSource> doc;
    try {
      doc = openPdf(std::make_shared<const std::string>(readAll(file)));
    } catch (const std::exception&) {
      continue;  // the takeoff does not read it (a password, not a PDF)
    }
    TakeoffRun run;
    try {
      run = runTakeoff(*doc, {"", file.filename().string(), 0}, readerImageOps());
    } catch (const std::exception&) { continue; }
    // The job's site step: the lines kept from the read, the rest read again.
    const SiteModel m = buildSiteModel(siteModelInput(*doc, run));
    if (!m.plate) {
      EXPECT_TRUE(m.notes.empty() && m.elevations.empty() && m.contours.empty());
      continue;
    }
    // A model always says which frame it is on.
    EXPECT_TRUE(m.notes[0].starts_with("The site is the "));
    if (!siteModelUsable(m)) continue;
    expectWellFormed(m, run.result);
    const Parsed stored = siteToJson(m);
    EXPECT_EQ(siteToJson(siteFromJson(Parsed::parse(stored.dump()))), stored);
  }
}

}  // namespace
}  // namespace engine
