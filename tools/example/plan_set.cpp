/*
 * Assembles the whole plan set as PDF bytes. A fixed, ordered sheet index pairs each sheet's
 * number, title lines, scale, rotation and scanned flag with its drawing function, and
 * buildPlanSet turns each entry into one page. A vector sheet is drawn on a Canvas and then gets
 * the frame and key plan over it. The scanned sheet is a single JPEG image covering the page. Both
 * fonts are registered once in one shared resources dictionary, under the names the text helpers
 * use.
 */
#include "tools/example/plan_set.h"

#include <cstdio>
#include <map>

#include "pdf/write/document_builder.h"
#include "tools/example/jpeg.h"
#include "tools/example/plan_base.h"
#include "tools/example/sheets.h"
#include "tools/example/site.h"

namespace example {

namespace {
// Scan resolution of the raster sheet.
constexpr int kScanDpi = 100;
}  // namespace

// Joins the title lines with single spaces; {"STORM DRAINAGE", "PLAN"} gives "STORM DRAINAGE
// PLAN".
std::string SheetEntry::fullTitle() const {
  std::string t;
  for (const std::string& l : title) t += (t.empty() ? "" : " ") + l;
  return t;
}

const std::vector<SheetEntry>& sheetIndex() {
  // Built once on first call. The entry order is the page order, and expectedTakeoff numbers its
  // pages from this same list.
  static const std::vector<SheetEntry> sheets = {
      {"C-0.0", {"COVER SHEET"}, "N.T.S.", 0, false, drawCover},
      {"C-0.1", {"GENERAL NOTES"}, "N.T.S.", 0, false, drawGeneralNotes},
      {"C-1.0", {"EXISTING CONDITIONS", "SURVEY"}, "1\" = 20'", 0, false, drawExistingConditions},
      {"C-1.1", {"DEMOLITION PLAN"}, "1\" = 20'", 0, false, drawDemolition},
      {"C-2.0", {"SITE AND PAVING", "PLAN"}, "1\" = 20'", 0, false, drawSitePlan},
      {"C-2.1", {"SIGNING AND", "PAVEMENT MARKING", "PLAN"}, "1\" = 20'", 0, false, drawSigningPlan},
      {"C-3.0", {"GRADING PLAN"}, "1\" = 20'", 0, false, drawGradingPlan},
      {"C-3.1", {"POND GRADING PLAN", "AND SECTIONS"}, "1\" = 10'", 0, false, drawPondGrading},
      {"C-4.0", {"STORM DRAINAGE", "PLAN"}, "1\" = 20'", 0, false, drawStormDrainage},
      {"C-5.0", {"UTILITY PLAN"}, "1\" = 20'", 0, false, drawUtilityPlan},
      {"C-6.0", {"EROSION AND", "SEDIMENT CONTROL", "PLAN"}, "1\" = 20'", 0, false, drawErosionControl},
      {"C-7.0", {"TREE PRESERVATION", "AND LANDSCAPE", "PLAN"}, "1\" = 20'", 0, false, drawTreePlan},
      {"C-8.0", {"CONSTRUCTION", "DETAILS"}, "N.T.S.", 90, false, drawConstructionDetails},
      {"C-8.1", {"STORM STRUCTURE", "DETAILS"}, "N.T.S.", 0, true, nullptr},
  };
  return sheets;
}

std::string buildPlanSet() {
  pdf::DocumentBuilder doc;
  pdf::FileWriter& files = doc.objects();
  pdf::Ref regular = doc.standardFont("Helvetica"), bold = doc.standardFont("Helvetica-Bold");
  // The keys match kRegularFont and kBoldFont, so text that Canvas sets with those names finds its
  // fonts.
  pdf::Ref fonts = files.add(pdf::Dict{{kRegularFont, pdf::Object(regular)}, {kBoldFont, pdf::Object(bold)}});
  pdf::Ref resources = files.add(pdf::Dict{{"Font", pdf::Object(fonts)}});

  const auto& sheets = sheetIndex();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const SheetEntry& s = sheets[i];
    pdf::PageSpec page{kSheetW, kSheetH, s.rotate, "", pdf::Object(resources)};
    if (s.scanned) {
      // At 100 dpi the raster is 2592 / 72 * 100 = 3600 by 1728 / 72 * 100 = 2400 pixels, encoded
      // at quality 60.
      int w = int(kSheetW / 72 * kScanDpi), h = int(kSheetH / 72 * kScanDpi);
      std::string jpeg = encodeGrayJpeg(scannedDetailSheet(w, h), w, h, 60);
      // The image is declared DeviceRGB to match the encoder's three components. It is stored
      // without extra compression because the data is already DCT-encoded.
      pdf::Ref image = files.addStream(pdf::Dict{{"Type", pdf::Object::name("XObject")},
                                                 {"Subtype", pdf::Object::name("Image")},
                                                 {"Width", pdf::Object(w)},
                                                 {"Height", pdf::Object(h)},
                                                 {"ColorSpace", pdf::Object::name("DeviceRGB")},
                                                 {"BitsPerComponent", pdf::Object(8)},
                                                 {"Filter", pdf::Object::name("DCTDecode")}},
                                       std::move(jpeg), pdf::Compression::None);
      pdf::ContentBuilder cb;
      // The image matrix stretches the unit image over the full 2592 x 1728 page from the origin.
      cb.paintXObject("Im1", kSheetW, 0, 0, kSheetH, 0, 0);
      page.content = cb.take();
      // The scanned page swaps the shared font resources for its own XObject dictionary, since it
      // sets no text.
      page.resources = pdf::Object(pdf::Dict{{"XObject", pdf::Object(pdf::Dict{{"Im1", pdf::Object(image)}})}});
    } else {
      Canvas c;
      if (s.rotate == 90) {
        // Drawn as a landscape sheet on a portrait page that is shown
        // turned a quarter clockwise.
        page.width = kSheetH;
        page.height = kSheetW;
        // This maps a landscape point (x, y) to (1728 - y, x). So (0, 1728) lands at (0, 0) and
        // (2592, 0) lands at (1728, 2592), filling the portrait page.
        c.g().transform(0, 1, -1, 0, kSheetH, 0);
      }
      // Round caps and joins are set before any drawing, so all linework on the page uses them.
      c.g().lineCap(1).lineJoin(1);
      // The sheet's own drawing comes first, so the frame and key plan are painted over it.
      s.draw(c);
      drawSheetFrame(c, TitleBlock{s.number, s.title, s.scale, int(i + 1), int(sheets.size())});
      drawKeyPlan(c);
      page.content = c.take();
    }
    doc.addPage(page);
  }
  doc.setInfo({.Title = "Bramholt Lot F \xE2\x80\x94 Commercial Site Development, Construction Plans",
               .Author = "Halversen & Cole",
               .Subject = "Civil grading and stormwater plan set, 14 sheets",
               .Keywords = "Bramholt Lot F, grading, storm drainage, site plan",
               .Creator = "Varnolt example plan set generator",
               .Producer = "Varnolt PDF writer",
               .CreationDate = "D:20260511090000Z",
               .ModDate = "D:20260511090000Z"});
  return doc.save();
}

}  // namespace example
