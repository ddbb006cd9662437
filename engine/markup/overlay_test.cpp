/*
 * End-to-end checks of writeOverlay. A suite fixture builds one plan set with a sheet for each way
 * a page box and rotation can be written, places one item on each sheet at the same viewed spot,
 * and adds a three-digit verify item and a two-reading conflict. It writes the overlay once to a
 * scratch file. The fixture's tests then inspect that file with command-line PDF tools for its
 * structure and embedded fonts, page boxes and rotations, rendered pixels and extracted text. The
 * OverlayIndex and OverlayFitting tests build sets of their own to cover index page counts,
 * numbered footers, noun agreement and cut texts.
 */
#include "engine/markup/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/markup/index_pages.h"
#include "engine/markup/kit.h"
#include "engine/markup/overlay_layout.h"
#include "engine/markup/test_pdf_tools.h"
#include "engine/markup/test_plan_pdf.h"
#include "engine/markup/test_result.h"
#include "pdf/document/document.h"

namespace engine {
namespace {

using testing::PlanPage;
using testing::Word;
using testing::words;

// rotation is already normalised here, and viewed is the crop box clipped to the media box.
// Example: crop -50 100 1100 900 within media 0 0 1224 792 becomes {0, 100, 1100, 692}.
struct Sheetlike {
  PlanPage page;
  PageBox viewed;  // the box every location is measured from
  int rotation;
};

// Every way a sheet's box and rotation can be written.
const std::vector<Sheetlike> kSheets = {
    {{"0 0 2448 1584", "", 0}, {0, 0, 2448, 1584}, 0},
    {{"0 0 1584 2448", "", 90}, {0, 0, 1584, 2448}, 90},
    {{"0 0 2448 1584", "", 180}, {0, 0, 2448, 1584}, 180},
    {{"0 0 1584 2448", "", 270}, {0, 0, 1584, 2448}, 270},
    // A crop box beyond the media box on two sides: viewers clip it.
    {{"0 0 1224 792", "-50 100 1100 900", 0}, {0, 100, 1100, 692}, 0},
    // Upside-down boxes and a negative rotation.
    {{"612 792 0 0", "612 792 0 0", -90}, {0, 0, 612, 792}, 270},
};

// An item boxed around viewed (vx, vy) on sheet e, in page coordinates.
Location itemAt(int e, double vx, double vy) {
  const Sheetlike& s = kSheets[e];
  // The location box is 24 by 16 page points around the page point under the viewed spot. Its
  // inches are the viewed points divided by 72, as the page contract requires.
  PagePoint p = viewToPage(s.viewed, s.rotation, vx, vy);
  return testing::locationOn(e, "S-" + std::to_string(e + 1), p.x - 12, p.y - 8, p.x + 12, p.y + 8, vx / 72, vy / 72,
                             "TAG");
}

TakeoffResult sheetsResult(int sheets) {
  TakeoffResult r = testing::resultWith(sheets, 0);
  // Labels S-1, S-2 and so on let the footer and index texts be looked for by name.
  for (int e = 0; e < sheets; ++e) r.sheets[e].label = r.sheets[e].number = "S-" + std::to_string(e + 1);
  return r;
}

class Overlay : public ::testing::Test {
 protected:
  // This runs once for the whole suite, and every TEST_F reads the same overlay_ and path_, so the
  // tests are only as good as this one write.
  static void SetUpTestSuite() {
    std::vector<PlanPage> pages;
    for (const auto& s : kSheets) pages.push_back(s.page);
    result_ = sheetsResult(int(kSheets.size()));
    // The title holds a narrow no-break space and a character the fonts lack;
    // BadgeNumbersAndFooterTextsAreText checks how both read back.
    result_.sheets[1].title = "UTILITY PLAN 9:58\u202FAM \u4E2D";
    // There is one category per sheet, so categories[e] needs kSheets to have no more than these
    // six entries.
    const CategoryKey categories[] = {CategoryKey::drainage, CategoryKey::pipe, CategoryKey::water,
                                      CategoryKey::sewer,    CategoryKey::door, CategoryKey::window};
    for (int e = 0; e < int(kSheets.size()); ++e) {
      ViewSize v = viewedSize(kSheets[e].viewed, kSheets[e].rotation);
      TakeoffItem item;
      item.category = categories[e];
      item.n = e + 1;
      // The spot is 30% across and 40% down the viewed sheet; NoBadgeCoversTheTextItMarks looks at
      // the same spot.
      item.locs = {itemAt(e, 0.3 * v.vw, 0.4 * v.vh)};
      result_.items.push_back(item);
    }
    // Both locations of this item are on sheet 0, so its sheet lists "Doors — 1 item" and not 2.
    TakeoffItem verify;  // three digits, outlined
    verify.category = CategoryKey::door;
    verify.n = 123;
    verify.status = ItemStatus::verify;
    verify.locs = {itemAt(0, 1500, 300), itemAt(0, 1700, 300)};
    result_.items.push_back(verify);
    // The readings sit on sheets 0 and 1, so the tag C-01 is drawn on two different sheets.
    Conflict c = testing::conflict("C-01", "Rim elevation", "MH-3", {"101.50", "101.20"});
    c.values[0].locs = {itemAt(0, 900, 900)};
    c.values[1].locs = {itemAt(1, 900, 900)};
    result_.conflicts.push_back(c);
    input_ = testing::planPdf(pages);
    // nullptr becomes an empty progress function.
    overlay_ = writeOverlay(input_, result_, loadDeliverableFonts(), nullptr);
    path_ = testing::scratchFile("overlay.pdf", overlay_);
  }

  static TakeoffResult result_;
  static std::string input_, overlay_;
  static std::filesystem::path path_;
};
TakeoffResult Overlay::result_;
std::string Overlay::input_, Overlay::overlay_;
std::filesystem::path Overlay::path_;

TEST_F(Overlay, PassesQpdfWithSubsetFontsThatCopyAsWritten) {
  testing::CommandResult check = testing::run("qpdf --check " + testing::quoted(path_));
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
  std::string fonts = testing::run("pdffonts " + testing::quoted(path_)).out;
  for (const char* name : {"Geist-Regular", "Geist-SemiBold", "Newsreader", "Newsreader"}) {
    // Each embedded font must show a six-capital subset prefix, CID TrueType with Identity-H, and
    // yes in the embedded, subset and unicode columns.
    std::regex row(std::string("[A-Z]{6}\\+") + name + "\\S*\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes");
    EXPECT_TRUE(std::regex_search(fonts, row)) << name << "\n" << fonts;
  }
}

TEST_F(Overlay, KeepsEveryViewedTopLeftCornerAndWidthAndAddsTheBandBelow) {
  auto doc = pdf::Document::open(overlay_);
  // One index page comes first, because six sheets fit on a single index page (up to 26 do, per
  // SheetsPerPage).
  ASSERT_EQ(doc->pageCount(), 1 + int(kSheets.size()));
  for (int e = 0; e < int(kSheets.size()); ++e) {
    const Sheetlike& s = kSheets[e];
    const pdf::PageInfo& page = doc->page(1 + e);
    EXPECT_EQ(page.rotate, s.rotation) << e;
    PageBox now{page.box.x0, page.box.y0, page.box.width(), page.box.height()};
    // The viewed (0,0) must map to the same page point before and after. Example of the band
    // height: 76 at m 1 on the 2448 by 1584 sheet, but about 24.6 on the 612 by 792 page, where m
    // is 792/2448.
    PagePoint before = viewToPage(s.viewed, s.rotation, 0, 0), after = viewToPage(now, s.rotation, 0, 0);
    EXPECT_NEAR(after.x, before.x, 0.01) << e;
    EXPECT_NEAR(after.y, before.y, 0.01) << e;
    ViewSize v0 = viewedSize(s.viewed, s.rotation), v1 = viewedSize(now, s.rotation);
    EXPECT_NEAR(v1.vw, v0.vw, 0.01) << e;
    EXPECT_NEAR(v1.vh, v0.vh + OverlayLayout::kBand * overlayUnit(s.viewed, s.rotation), 0.01) << e;
  }
  const pdf::PageInfo& index = doc->page(0);
  EXPECT_EQ(index.rotate, 0);
  // The index page is upright at 2448 by 1584 whatever the input's sheets are.
  EXPECT_EQ(index.box, (pdf::Rect{0, 0, 2448, 1584}));
}

TEST_F(Overlay, EveryItemIsBoxedWhereItsInchesPoint) {
  const int dpi = 24;
  for (int e = 0; e < int(kSheets.size()); ++e) {
    // Render pages are 1-based after one index page, so sheet e is page 2 + e.
    testing::Raster r = testing::render(path_, 2 + e, dpi);
    ASSERT_GT(r.width, 0) << e;
    const Location& loc = result_.items[e].locs[0];
    // Inches times dpi gives pixels. Example: sheet 0 has inX 0.3·2448/72 = 10.2, which is pixel
    // 245 at 24 dpi.
    int px = int(std::lround(loc.inX * dpi)), py = int(std::lround(loc.inY * dpi));
    EXPECT_FALSE(r.white(px, py)) << "sheet " << e << " at " << px << "," << py;
    // Two inches away the sheet is untouched.
    EXPECT_TRUE(r.white(px + 2 * dpi, py + 2 * dpi)) << "sheet " << e;
    EXPECT_TRUE(r.white(px - 2 * dpi, py - 2 * dpi)) << "sheet " << e;
  }
}

TEST_F(Overlay, BadgeNumbersAndFooterTextsAreText) {
  std::string all = testing::pdftotext(path_);
  for (int e = 0; e < int(kSheets.size()); ++e) {
    std::string page = testing::pdftotext(path_, 2 + e);
    // A badge number is expected to stand on its own line. The leading "\n" added to the page lets
    // a number on the first line match too.
    std::string n = "\n" + std::to_string(e + 1) + "\n";
    EXPECT_NE(("\n" + page).find(n), std::string::npos) << "badge " << e + 1 << " in\n" << page;
    // The 7 is one index page plus six sheets.
    for (std::string part : {std::string("Varnolt overlay"), std::string("On this sheet"), std::string("Badges"),
                             std::string("Powered by Tovik OS"), std::string("Draft count for estimator review"),
                             "Overlay page " + std::to_string(2 + e) + " of 7", "S-" + std::to_string(e + 1)})
      EXPECT_NE(page.find(part), std::string::npos) << part << " on sheet " << e << "\n" << page;
  }
  EXPECT_NE(all.find("123"), std::string::npos);
  EXPECT_NE(all.find("C-01"), std::string::npos);
  EXPECT_NE(all.find("Conflicts — C-01"), std::string::npos);
  EXPECT_NE(testing::pdftotext(path_, 2).find("Doors — 1 item"), std::string::npos);  // two locations count once
  // A narrow no-break space the font lacks reads as a space, a character it
  // lacks as "?".
  EXPECT_NE(all.find("UTILITY PLAN 9:58 AM ?"), std::string::npos) << all;
  // Every sheet in the fixture carries an item, so the empty-sheet text must not appear anywhere.
  EXPECT_EQ(all.find("Nothing counted on this sheet"), std::string::npos) << "no sheet here is empty";
}

TEST_F(Overlay, NoBadgeCoversTheTextItMarks) {
  // At 72 dpi a pixel is a point. Over the marked text only the box's light
  // tint may lie; a badge is solid colour.
  for (int e = 0; e < int(kSheets.size()); ++e) {
    const Sheetlike& s = kSheets[e];
    testing::Raster r = testing::render(path_, 2 + e, 72);
    ASSERT_GT(r.width, 0) << e;
    ViewSize v = viewedSize(s.viewed, s.rotation);
    bool upright = s.rotation == 0 || s.rotation == 180;
    // The window is 23 by 15 pixels inside the 24 by 16 point text box. Its axes swap when a
    // quarter turn makes the page's x run vertically.
    int vx = int(0.3 * v.vw), vy = int(0.4 * v.vh), halfW = upright ? 11 : 7, halfH = upright ? 7 : 11;
    int dark = 0;
    for (int y = vy - halfH; y <= vy + halfH; ++y)
      for (int x = vx - halfW; x <= vx + halfW; ++x) {
        auto p = r.at(x, y);
        // A pixel counts as dark when any channel falls under 200; the light tint stays above
        // that, and a badge would not.
        dark += std::min({p[0], p[1], p[2]}) < 200;
      }
    EXPECT_EQ(dark, 0) << "sheet " << e;
  }
}

TEST_F(Overlay, InputTextStaysOnEverySheet) {
  for (int e = 0; e < int(kSheets.size()); ++e)
    EXPECT_NE(testing::pdftotext(path_, 2 + e).find("SHEET"), std::string::npos) << e;
}

// The index pages and footers of sets of every size that matters.
TEST(OverlayIndex, SheetsPerPage) {
  struct Case {
    int sheets, pages;
  } cases[] = {{0, 1}, {1, 1}, {26, 1}, {27, 2}, {66, 2}, {67, 3}, {106, 3}, {107, 4}};
  for (const auto& c : cases) EXPECT_EQ(indexPageCount(testing::resultWith(c.sheets, 0)), c.pages) << c.sheets;
}

TEST(OverlayIndex, PageCountsAndFooters) {
  struct Case {
    int sheets, conflicts;
    std::vector<std::pair<int, std::string>> texts;  // 1-based page, text on it
  } cases[] = {
      {26,
       0,
       {{1, "Overlay page 1 of 27"},
        {1, "Conflicts (0)"},
        {1, "No conflicts found between sheets."},
        {1, "26 sheets · 0 items numbered · 0 conflicts"},
        {2, "Overlay page 2 of 27"},
        {2, "Nothing counted on this sheet"}}},
      {27,
       1,
       {{1, "Overlay page 1 of 29"},
        {2, "Overlay page 2 of 29"},
        {2, "Sheet index (continued)"},
        {1, "1 conflict ·"},
        {3, "Overlay page 3 of 29"},
        {2, "S-27"}}},
      {66,
       30,
       {{2, "Overlay page 2 of 68"},
        {1, "more in Discrepancies.md"},
        {1, "Conflicts (30)"},
        {3, "Overlay page 3 of 68"}}},
      {67, 0, {{3, "Overlay page 3 of 70"}, {3, "S-67"}, {4, "Overlay page 4 of 70"}}},
  };
  // Total pages are index pages plus sheets: 26 sheets give 1+26 = 27, 27 give 2+27 = 29, 66 give
  // 2+66 = 68 and 67 give 3+67 = 70.
  for (const auto& c : cases) {
    TakeoffResult r = sheetsResult(c.sheets);
    for (int i = 0; i < c.conflicts; ++i) {
      // Ids are padded to two digits: C-01 to C-09, then C-10.
      std::string id = (i < 9 ? "C-0" : "C-") + std::to_string(i + 1);
      Conflict k = testing::conflict(id, "Rim", "MH", {"1", "2"});
      // Long headlines fill the conflict list, so with 30 conflicts the first index page ends with
      // the "more in" note and never reaches C-30.
      k.headline = "Rim elevation of manhole " + std::to_string(i + 1) +
                   " differs between the grading plan and the storm profile by enough to matter for the bid";
      r.conflicts.push_back(k);
    }
    std::string pdf = writeOverlay(testing::planPdf(std::vector<PlanPage>(c.sheets)), r, loadDeliverableFonts(), {});
    auto path = testing::scratchFile("index.pdf", pdf);
    ASSERT_EQ(pdf::Document::open(pdf)->pageCount(), indexPageCount(r) + c.sheets) << c.sheets;
    for (const auto& [page, text] : c.texts)
      EXPECT_NE(testing::pdftotext(path, page).find(text), std::string::npos) << c.sheets << ": " << text;
    if (c.conflicts == 30) { EXPECT_EQ(testing::pdftotext(path, 1).find("C-30"), std::string::npos); }
  }
}

// Each noun must follow its count: "1 sheet" next to "2 sheets", in both the first page's stamp
// and the document-info subject.
TEST(OverlayIndex, EveryCountAgreesWithItsNoun) {
  struct Case {
    int sheets, items;
    std::string stamp, subject;
  } cases[] = {
      {1, 1, "1 sheet · 1 item numbered · 1 conflict ·", "Varnolt overlay · 1 item · 1 conflict"},
      {2, 2, "2 sheets · 2 items numbered · 1 conflict ·", "Varnolt overlay · 2 items · 1 conflict"},
  };
  for (const auto& c : cases) {
    TakeoffResult r = sheetsResult(c.sheets);
    for (int i = 0; i < c.items; ++i) {
      TakeoffItem item;
      item.category = CategoryKey::pipe;
      item.n = i + 1;
      // All items sit on page 0 with the same box; only how many there are changes.
      item.locs = {testing::locationOn(0, "S-1", 100, 100, 140, 110, 1, 2, "72 LF")};
      r.items.push_back(item);
    }
    r.conflicts.push_back(testing::conflict("C-01", "Rim", "MH", {"1"}));
    auto path = testing::scratchFile(
        "counts.pdf", writeOverlay(testing::planPdf(std::vector<PlanPage>(c.sheets)), r, loadDeliverableFonts(), {}));
    EXPECT_NE(testing::pdftotext(path, 1).find(c.stamp), std::string::npos) << testing::pdftotext(path, 1);
    std::string info = testing::run("pdfinfo " + testing::quoted(path)).out;
    EXPECT_NE(info.find(c.subject), std::string::npos) << info;
  }
}

TEST(OverlayFitting, LongTextsAreCutBeforeTheNextColumn) {
  TakeoffResult r = sheetsResult(1);
  r.sheets[0].title = std::string(400, 'W');             // one long word
  r.planSet.name = "Bramholt " + std::string(300, 'N');  // a long name
  for (int i = 0; i < 40; ++i) {                         // a long list of ids on one sheet
    std::string id = (i < 9 ? "C-0" : "C-") + std::to_string(i + 1);
    Conflict k = testing::conflict(id, "Rim", "MH", {"1"});
    // All 40 ids fall on the one sheet, which makes its id list longer than its column.
    k.values[0].locs[0].page = 0;
    r.conflicts.push_back(k);
  }
  auto path =
      testing::scratchFile("fit.pdf", writeOverlay(testing::planPdf({PlanPage{}}), r, loadDeliverableFonts(), {}));
  bool cutTitle = false, cutIds = false;
  for (const Word& w : words(path, 1)) {
    if (w.text.starts_with("WWW")) {
      cutTitle = w.text.ends_with("…");
      // The title's last word must end at or before the x bound given here, and cut with an
      // ellipsis.
      EXPECT_LE(w.xMax, 1106.88) << "the title runs into the call-outs column";
    }
  }
  for (const Word& w : words(path, 2)) {
    // Words starting between x 380 and 760 on the sheet page are the id list; each must end by
    // 760, and at least one must be cut with an ellipsis.
    if (w.text.starts_with("C") && w.xMin > 380 && w.xMin < 760) {
      EXPECT_LE(w.xMax, 760) << w.text << " runs into the badge legend";
      cutIds = cutIds || w.text.ends_with("…");
    }
    // No word may run past the 2448-point width of the page.
    EXPECT_LE(w.xMax, 2448) << w.text;
  }
  EXPECT_TRUE(cutTitle);
  EXPECT_TRUE(cutIds);
}

}  // namespace
}  // namespace engine
