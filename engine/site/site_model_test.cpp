#include "engine/site/site_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/site/site_json.h"
#include "engine/site/site_test_set.h"

namespace engine {
namespace {

using testing::SiteTestSet;

// The paths are read from the document only when asked for, one page at a
// time, and only for the pages listed.
TEST(SheetPaths, FetchesAListedPageWhenAskedForIt) {
  std::vector<int> fetched;
  SheetPaths lists({0, 3}, [&](int page) {
    fetched.push_back(page);
    if (page == 3) throw std::runtime_error("bad content");
    PagePaths two;
    two.paths.resize(2);
    return two;
  });
  EXPECT_TRUE(fetched.empty());
  EXPECT_EQ(lists.pages(), (std::vector<int>{0, 3}));
  EXPECT_TRUE(lists.contains(3));
  EXPECT_FALSE(lists.contains(1));

  EXPECT_EQ(lists.fetch(0).paths.size(), 2u);
  EXPECT_EQ(lists.fetch(0).paths.size(), 2u);  // read anew: nothing is kept
  EXPECT_TRUE(lists.fetch(1).paths.empty());
  EXPECT_THROW(lists.fetch(3), std::runtime_error);
  EXPECT_EQ(fetched, (std::vector<int>{0, 0, 3}));

  EXPECT_TRUE(SheetPaths().fetch(0).paths.empty());
}

double ringArea(const std::vector<double>& r) {
  double twice = 0;
  const size_t n = r.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    twice += r[2 * i] * r[2 * j + 1] - r[2 * j] * r[2 * i + 1];
  }
  return std::abs(twice) / 2;
}

TEST(SiteModel, BuildsTheSiteOfTheGradingSheets) {
  const SiteTestSet set;
  const SiteModel m = buildSiteModel(set.input());

  EXPECT_EQ(m.source.sheets, (std::vector<std::string>{"C-1", "C-2"}));
  EXPECT_EQ(m.source.feetPerInch, 20);
  ASSERT_TRUE(m.plate);
  EXPECT_EQ(m.plate->label, "C-1");
  EXPECT_EQ(m.plate->overlayPage, 2);
  EXPECT_EQ(m.bounds.x1, 720);
  EXPECT_EQ(m.bounds.y1, 480);

  // The stray 12 and the 24.50 outside the band [19, 24] are not elevations.
  std::vector<double> zs;
  for (const ElevationPoint& e : m.elevations) zs.push_back(e.z);
  EXPECT_EQ(zs, (std::vector<double>{20, 21, 21, 22.75, 22, 23}));  // in reading order

  // One line per drawn contour: the line labelled 21 twice is stored once,
  // the short leader is none.
  ASSERT_EQ(m.contours.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const ContourLine& c = m.contours[i];
    EXPECT_EQ(c.z, 20 + double(i));
    EXPECT_EQ(c.sheet, "C-2");
    // Drawn at page height 1300 − 100 i from x 300 to 1500 pt, waving 6 pt:
    // every stored point lies on it, (1728 − y) / 72 × 20 ft down the sheet.
    ASSERT_GE(c.pts.size(), 24u);
    EXPECT_NEAR(c.pts[0], 300.0 / 72 * 20, 0.01);
    EXPECT_NEAR(c.pts[c.pts.size() - 2], 1500.0 / 72 * 20, 0.01);
    for (size_t k = 1; k < c.pts.size(); k += 2)
      ASSERT_NEAR(c.pts[k], (1728 - (1300 - 100 * double(i))) / 72 * 20, 6.0 / 72 * 20 + 0.01);
  }

  // The pond ring of C-3, moved to the call-out at (14, 9) in on C-2 and
  // sized to the 5,000 SF retention area.
  ASSERT_TRUE(m.pondPlan);
  ASSERT_TRUE(m.pond);
  EXPECT_EQ(m.pondPlan->source, "C-3");
  EXPECT_EQ(m.pondPlan->areaSF, 5000);
  EXPECT_EQ(m.pond->bottom, 18.5);
  EXPECT_EQ(m.pond->dhw, 23.1);
  EXPECT_EQ(m.pond->z, 18.5);
  EXPECT_EQ(m.pond->ring, m.pondPlan->ring);
  EXPECT_NEAR(ringArea(m.pond->ring), 5000, 5);
  double cx = 0, cy = 0;
  for (size_t k = 0; k < m.pond->ring.size(); k += 2) cx += m.pond->ring[k], cy += m.pond->ring[k + 1];
  EXPECT_NEAR(cx / double(m.pond->ring.size() / 2), 280, 0.01);
  EXPECT_NEAR(cy / double(m.pond->ring.size() / 2), 180, 0.01);

  // Heights lie between the pond bottom and the highest contour; the pond's
  // middle is its bottom.
  ASSERT_EQ(m.grid.nx, 150);
  ASSERT_EQ(m.grid.z.size(), 150u * 150u);
  EXPECT_EQ(m.zmin, 18.5);
  EXPECT_LE(m.zmax, 23);
  for (float z : m.grid.z) ASSERT_TRUE(z >= 18.5f && z <= 23.0f) << z;
  const int c = int(std::lround(280.0 / 720 * 149)), r = int(std::lround(180.0 / 480 * 149));
  EXPECT_EQ(m.grid.z[size_t(r * 150 + c)], 18.5f);

  ASSERT_EQ(m.placed.size(), 2u);
  EXPECT_EQ(m.placed[0].mark, "POND 1");
  EXPECT_EQ(m.placed[1].sheet, "C-1");
  EXPECT_DOUBLE_EQ(m.placed[1].x, 200);
  ASSERT_EQ(m.unplaced.size(), 1u);
  EXPECT_EQ(m.unplaced[0].why, "drawn only on C-0, which could not be carried onto the site frame");
  ASSERT_EQ(m.counts.size(), 1u);
  EXPECT_EQ(m.counts[0].placed, 1);

  ASSERT_EQ(m.landmarks.size(), 1u);
  EXPECT_EQ(m.landmarks[0].label, "Bramble Road");

  EXPECT_EQ(m.notes,
            (std::vector<std::string>{
                "The site is the 2 sheets drawn at 1\" = 20' on one frame (C-1, C-2); the walk opens on C-1.",
                "Pond A: outline as drawn on C-3, placed where C-2 calls it out, sized to the 5,000 SF retention "
                "area the site data table tabulates, bottom 18.50 ft."}));
}

// A sheet that cannot be read, or is read only in part, is said in the notes
// and costs only what it would have given.
TEST(SiteModel, ASheetThatFailsIsLeftOutWithANote) {
  const SiteTestSet set;
  const SheetPaths good = set.paths();
  struct Case {
    const char* name;
    int page;
    bool cutShort;  // else the reading throws
    size_t contours;
    bool pond;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"the grading sheet fails", 2, false, 0, true, "C-2's drawing could not be read, so the site leaves it out."},
      {"the pond sheet fails", 3, false, 4, false, "C-3's drawing could not be read, so the site leaves it out."},
      {"the grading sheet is cut short", 2, true, 4, true,
       "C-2 was read only in part: its drawing needs more memory than one sheet may use, so the site may miss some "
       "of its lines."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SheetPaths paths({1, 2, 3}, [&](int page) {
      if (page != c.page) return good.fetch(page);
      if (!c.cutShort) throw std::runtime_error("damaged content");
      PagePaths some = good.fetch(page);
      some.cutShort = true;
      some.reason = "its drawing needs more memory than one sheet may use";
      return some;
    });
    const SiteModel m = buildSiteModel(set.input(paths));
    EXPECT_EQ(m.contours.size(), c.contours);
    EXPECT_EQ(m.pond.has_value(), c.pond);
    EXPECT_EQ(m.elevations.size(), 6u);
    ASSERT_FALSE(m.notes.empty());
    EXPECT_EQ(m.notes.back(), c.note);
    if (!c.pond) {
      EXPECT_EQ(m.notes[1], "Pond A's outline could not be read off a grading sheet, so no water is shown.");
    }
  }
}

TEST(SiteModel, NoFrameWithoutTwoSheetsAtOneScale) {
  SiteTestSet set;
  set.sheets[1].scale = "1\" = 30'";
  const SiteModel m = buildSiteModel(set.input());
  EXPECT_FALSE(m.plate);
  EXPECT_TRUE(m.elevations.empty());
  EXPECT_TRUE(m.contours.empty());
  EXPECT_TRUE(m.notes.empty());
  EXPECT_TRUE(m.grid.z.empty());
}

TEST(SiteJson, KeepsTheStoredFieldOrderAndReadsBackWhole) {
  const SiteTestSet set;
  const SiteModel m = buildSiteModel(set.input());
  const nlohmann::ordered_json j = siteToJson(m);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"source", "bounds", "grid", "zmin", "zmax", "elevations", "contours",
                                            "pond", "placed", "unplaced", "counts", "notes", "plate", "landmarks",
                                            "pondPlan", "ties"}));
  keys.clear();
  for (auto it = j["placed"][0].begin(); it != j["placed"][0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"n", "key", "mark", "category", "description", "quantity", "unit",
                                            "quantityKnown", "work", "status", "sheet", "x", "y"}));
  // A street landmark carries no conflict fields.
  EXPECT_EQ(j["landmarks"][0].size(), 4u);

  // Heights are written as the page's 32-bit floats in their shortest form.
  const std::string text = j.dump();
  const std::string grid = j["grid"]["z"].dump();
  EXPECT_EQ(grid.find("0000"), std::string::npos) << grid.substr(0, 200);

  const SiteModel back = siteFromJson(nlohmann::ordered_json::parse(text));
  EXPECT_EQ(siteToJson(back).dump(), text);
  EXPECT_EQ(back.grid.z, m.grid.z);

  SiteModel empty;
  const nlohmann::ordered_json none = siteToJson(empty);
  EXPECT_TRUE(none["pond"].is_null());
  EXPECT_TRUE(none["plate"].is_null());
  EXPECT_TRUE(none["pondPlan"].is_null());
}

}  // namespace
}  // namespace engine
