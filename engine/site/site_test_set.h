// A small plan set for the site model's tests: sheets 36 x 24 in (2592 x
// 1728 pt), their texts as the reader lays them out, and the paths of the
// grading sheets drawn with the content builder and read back by the path
// reader, the way a real sheet's paths reach the model.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/pipeline/job.h"
#include "engine/sheet/sheet_class.h"
#include "engine/site/site_model.h"
#include "engine/testing/pages.h"
#include "pdf/content/font_cache.h"
#include "pdf/document/test_pdf.h"
#include "pdf/write/content_builder.h"

namespace engine::testing {

// The paths of a page drawing `content`, read as the job reads a sheet.
inline PagePaths drawnPaths(const std::string& content) {
  pdf::test::PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Contents 4 0 R >>");
  b.stream(4, content);
  b.classicXref("/Size 5 /Root 1 0 R");
  auto doc = pdf::Document::open(b.str());
  pdf::FontCache fonts(*doc);
  return readPagePaths(*doc, 0, fonts);
}

// A wavy line across the sheet at page height y, of `points` points.
inline std::vector<pdf::Point> contourAt(double y, int points = 60, double x0 = 300, double x1 = 1500) {
  std::vector<pdf::Point> pts;
  for (int i = 0; i < points; ++i) {
    const double x = x0 + (x1 - x0) * i / (points - 1);
    pts.push_back({x, y + 6 * std::sin(i * 0.7)});
  }
  return pts;
}

inline std::vector<pdf::Point> circleAt(double cx, double cy, double r, int points = 40) {
  std::vector<pdf::Point> pts;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * std::numbers::pi * i / points;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return pts;
}

inline Location locOn(const Sheet& sheet, double inX, double inY) {
  Location l;
  l.page = sheet.page;
  l.sheet = sheet.label;
  l.inX = inX;
  l.inY = inY;
  return l;
}

inline TakeoffItem itemAt(int n, std::string mark, CategoryKey category, std::vector<Location> locs) {
  TakeoffItem it;
  it.key = mark;
  it.mark = std::move(mark);
  it.category = category;
  it.description = "item " + std::to_string(n);
  it.quantity = 1;
  it.quantityKnown = true;
  it.unit = "EA";
  it.locs = std::move(locs);
  it.n = n;
  return it;
}

// Sheets: C-1 SITE PLAN and C-2 GRADING PLAN at 1" = 20' (the frame), C-3
// POND GRADING PLAN at 1" = 10', C-0 COVER without a scale.
//
// C-1 holds a graphic scale bar (0, 10, 20, 40 beside GRAPHIC SCALE), whose
// numbers are no elevations. C-2 draws four contour lines at page heights 1300, 1200, 1100 and 1000,
// labelled 20 to 23 on the line (the 21 twice), and a stray 12. C-3 draws the
// pond as rings of 200 and 260 pt around (1000, 900), labelled 19 and 20,
// with its bottom and design high water written inside.
struct SiteTestSet {
  std::vector<PageText> pages;
  std::vector<Sheet> sheets;
  TakeoffResult result;
  std::map<int, std::string> content;  // drawing of the grading sheets, by page

  SiteTestSet() {
    sheets = {sheetOf(0, "C-0"), sheetOf(1, "C-1", "", "1\" = 20'"), sheetOf(2, "C-2", "", "1\" = 20'"),
              sheetOf(3, "C-3", "", "1\" = 10'")};
    sheets[0].title = "COVER";
    sheets[1].title = "SITE PLAN";
    sheets[2].title = "GRADING PLAN";
    sheets[3].title = "POND GRADING PLAN";
    classifySheets({}, sheets);

    pages.push_back(pageOf(0, {{"COVER SHEET", 1200, 900, 20}}));
    pages.push_back(pageOf(1, {{"BRAMBLE ROAD", 900, 300, 12},
                               {"24.50", 700, 700, 8},
                               {"GRAPHIC SCALE", 1980, 300, 8},
                               {"0", 1900, 315, 8},
                               {"10", 1960, 315, 8},
                               {"20", 2020, 315, 8},
                               {"40", 2140, 315, 8}}));
    pages.push_back(pageOf(2, {{"20", 500, 1297, 8},
                               {"21", 700, 1197, 8},
                               {"21", 1300, 1197, 8},
                               {"22", 900, 1097, 8},
                               {"23", 1100, 997, 8},
                               {"12", 2000, 200, 8},
                               {"22.75", 800, 1150, 8}}));
    pages.push_back(pageOf(3, {{"19", 1195, 897, 8},
                               {"20", 995, 1157, 8},
                               {"BOTTOM = 18.50", 950, 800, 8},
                               {"DHW 100 = 23.10", 950, 780, 8}}));

    pdf::ContentBuilder grading;
    for (double y : {1300.0, 1200.0, 1100.0, 1000.0}) grading.polyline(contourAt(y)).stroke();
    grading.polyline(contourAt(600, 4)).stroke();  // a short leader: too few points to be a contour
    content[2] = grading.take();
    pdf::ContentBuilder pond;
    pond.polyline(circleAt(1000, 900, 200), true).closeStroke();
    pond.polyline(circleAt(1000, 900, 260), true).closeStroke();
    content[3] = pond.take();

    // The pond called out on the grading sheet at (14, 9) in; a sign on the
    // site plan; a note only on the cover.
    result.sheets = sheets;
    result.items = {itemAt(1, "POND 1", CategoryKey::drainage, {locOn(sheets[2], 14, 9)}),
                    itemAt(2, "S-1", CategoryKey::signs, {locOn(sheets[1], 10, 5), locOn(sheets[2], 10, 5)}),
                    itemAt(3, "N-1", CategoryKey::other, {locOn(sheets[0], 3, 3)})};
    result.areas = {SiteDataRow{"Retention Area", 5000, "SF", {}}};
    CategoryTotal drainage;
    drainage.category = CategoryKey::drainage;
    drainage.label = "Drainage";
    drainage.display = "1 EA";
    drainage.empty = false;
    CategoryTotal none;
    none.category = CategoryKey::water;
    none.empty = true;
    result.totals = {drainage, none};
  }

  // The paths of each scaled sheet, read from its drawing.
  SheetPaths paths() const {
    return SheetPaths({1, 2, 3}, [this](int page) {
      auto it = content.find(page);
      return it == content.end() ? PagePaths{} : drawnPaths(it->second);
    });
  }

  SiteModelInput input(SheetPaths sheetPaths) const {
    SiteModelInput in;
    in.pages = &pages;
    in.sheets = &sheets;
    in.result = &result;
    in.paths = std::move(sheetPaths);
    in.tablesOn = scheduleTablesOn;
    in.overlayIndexPages = 1;
    return in;
  }
  SiteModelInput input() const { return input(paths()); }
};

}  // namespace engine::testing
