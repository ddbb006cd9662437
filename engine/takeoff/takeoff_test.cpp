#include "engine/takeoff/takeoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pdf/document/test_pdf.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A small PDF with one text-showing operation per page content.
std::string tinyPdf(const std::vector<std::pair<std::string, int>>& pages) {
  std::vector<std::string> objects;
  std::string kids;
  int n = static_cast<int>(pages.size());
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  for (int i = 0; i < n; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < n; ++i) {
    const auto& [content, rotate] = pages[i];
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Rotate " + std::to_string(rotate) +
                      " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  pdf::test::PdfBuilder pdf;
  for (size_t i = 0; i < objects.size(); ++i) pdf.object(static_cast<uint32_t>(i + 1), objects[i]);
  pdf.classicXref("/Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R");
  return pdf.str();
}

std::vector<Json> run(const std::string& name, const std::string& bytes) {
  std::vector<Json> out;
  handleTakeoffMessage(TakeoffRequest{TakeoffFile{name, std::make_shared<const std::string>(bytes)}, ""},
                       [&](const std::string& json, std::string) { out.push_back(Json::parse(json)); });
  return out;
}

TEST(Takeoff, ReadsTitleBlocksThroughThePdfReader) {
  std::string pdf = tinyPdf({
      {"BT /F1 16 Tf 2250 160 Td (GRADING PLAN) Tj ET BT /F1 24 Tf 2450 60 Td (C-3) Tj ET "
       "BT /F1 8 Tf 2250 120 Td (SCALE: 1 IN = 30 FT) Tj ET",
       0},
      {"BT /F1 24 Tf 0 1 -1 0 1660 2450 Tm (C-3) Tj ET", 90},
  });
  auto messages = run("Lot_7.pdf", pdf);
  ASSERT_FALSE(messages.empty());
  const Json& done = messages.back();
  ASSERT_EQ(done["type"], "done") << done.dump();
  const Json& sheets = done["result"]["sheets"];
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0]["number"], "C-3");
  EXPECT_EQ(sheets[0]["title"], "GRADING PLAN");
  EXPECT_EQ(sheets[0]["scale"], "1 IN = 30 FT");
  EXPECT_EQ(sheets[1]["label"], "C-3 (2)");
  EXPECT_EQ(sheets[1]["widthIn"], 24);  // turned 90 degrees: viewed 24 in wide
  EXPECT_EQ(done["result"]["planSet"]["name"], "Grading Plan");
  EXPECT_EQ(messages[1]["message"], "Opened 2 sheets");
}

TEST(Takeoff, ASheetPastABoundOfReadingIsNotedAndTheRestIsRead) {
  std::string tooMany;
  for (int i = 0; i < 5'000'001; ++i) tooMany += "h\n";
  std::string pdf = tinyPdf({
      {"BT /F1 24 Tf 2450 60 Td (C-1) Tj ET", 0},
      {"BT /F1 24 Tf 2450 60 Td (C-2) Tj ET " + tooMany, 0},
      {"BT /F1 24 Tf 2450 60 Td (C-3) Tj ET", 0},
      // A scan: an image over the whole sheet, measured in the same pass.
      {"q 2592 0 0 1728 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID x EI Q", 0},
  });
  auto messages = run("Lot_7.pdf", pdf);
  const Json& done = messages.back();
  ASSERT_EQ(done["type"], "done") << done.dump();
  const Json& sheets = done["result"]["sheets"];
  ASSERT_EQ(sheets.size(), 4u);
  EXPECT_EQ(sheets[3]["kind"], "raster");
  EXPECT_EQ(sheets[0]["kind"], "vector");
  EXPECT_EQ(sheets[0]["number"], "C-1");
  EXPECT_EQ(sheets[1]["number"], "");  // nothing of it was read
  EXPECT_EQ(sheets[2]["number"], "C-3");
  bool noted = false;
  for (const Json& note : done["result"]["notes"])
    noted = noted || note ==
                         "Page 2 was not read: its drawing holds more operations than one sheet may, "
                         "so nothing on it is counted — review it by eye.";
  EXPECT_TRUE(noted) << done["result"]["notes"].dump();
}

// The PDF reader hands a page's operations to the path reader as it reads
// them: the same paths as from the page's operator list, and on a page past
// a bound of reading, where the list is lost, the paths drawn before it.
TEST(Takeoff, ThePdfReaderReadsPathsInItsPassAndKeepsThoseBeforeABound) {
  std::string tooMany;
  for (int i = 0; i < 5'000'001; ++i) tooMany += "h\n";
  const std::string drawing = "0.5 w 0 0 m 10 0 l 20 5 l S q 2 0 0 2 0 0 cm 5 5 10 10 re f Q";
  auto source = openPdf(std::make_shared<const std::string>(tinyPdf({{drawing, 0}, {drawing + " " + tooMany, 0}})));

  const PagePaths read = source->paths(0);
  const PagePaths listed = readVectorPaths(source->operators(0));
  EXPECT_FALSE(read.cutShort);
  ASSERT_EQ(read.paths.size(), 2u);
  ASSERT_EQ(listed.paths.size(), read.paths.size());
  for (size_t i = 0; i < read.paths.size(); ++i) {
    EXPECT_EQ(read.paths[i].pts, listed.paths[i].pts);
    EXPECT_EQ(read.paths[i].width, listed.paths[i].width);
    EXPECT_EQ(read.paths[i].closed, listed.paths[i].closed);
  }

  EXPECT_THROW(source->operators(1), pdf::PageLimitError);
  const PagePaths cut = source->paths(1);
  EXPECT_TRUE(cut.cutShort);
  EXPECT_EQ(cut.reason, pdf::reasonFor(pdf::PageLimit::Operators));
  EXPECT_EQ(cut.paths.size(), 2u);
}

// A scanned sheet carries an image over the whole sheet, a border and a
// little text (a stamp, the title block, a machine reading of a call-out);
// a site plan drawn over an aerial photo carries the photo and its own line
// work. The first is scanned and nothing on it is counted; the second is read.
TEST(Takeoff, AScanWithAStampIsScannedAndASitePlanOverAPhotoIsRead) {
  const std::string photo = "q 2592 0 0 1728 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID x EI Q ";
  auto sheet = [](const char* number, const char* title) {
    return std::string("BT /F1 16 Tf 2250 160 Td (") + title + ") Tj ET BT /F1 24 Tf 2450 60 Td (" + number +
           ") Tj ET 1 w 10 10 2572 1708 re S ";
  };
  std::string scan = photo + sheet("C-3", "UTILITY PLAN") +
                     "BT /F1 20 Tf 1800 300 Td (APPROVED FOR CONSTRUCTION) Tj ET "
                     "BT /F1 10 Tf 600 900 Td (INSTALL 250 LF OF 18 INCH RCP) Tj ET";
  // Curbs, stalls and the property line of a parking lot, as drawn over the photo.
  std::string lines = "0.5 w ";
  for (int i = 0; i < 20; ++i)
    lines += "100 " + std::to_string(200 + 60 * i) + " m 2500 " + std::to_string(200 + 60 * i) + " l S ";
  for (int i = 0; i < 120; ++i)
    lines += std::to_string(150 + 18 * i) + " 400 m " + std::to_string(150 + 18 * i) + " 465 l S ";
  lines += "80 80 m 2520 80 l 2520 1650 l 80 1650 l h S ";
  std::string sitePlan = photo + lines + sheet("C-2", "SITE PLAN") +
                         "BT /F1 10 Tf 700 1200 Td (SILT FENCE) Tj ET BT /F1 10 Tf 1500 700 Td (SILT FENCE) Tj ET";
  auto messages = run("Lot_7.pdf", tinyPdf({{sitePlan, 0}, {scan, 0}}));
  const Json& done = messages.back();
  ASSERT_EQ(done["type"], "done") << done.dump();
  const Json& result = done["result"];
  ASSERT_EQ(result["sheets"].size(), 2u);
  EXPECT_EQ(result["sheets"][0]["kind"], "mixed");
  EXPECT_EQ(result["sheets"][1]["kind"], "raster");
  EXPECT_EQ(result["sheets"][1]["label"], "C-3");
  bool silt = false;
  for (const Json& item : result["items"]) {
    for (const Json& s : item["sheets"]) EXPECT_NE(s, "C-3") << item.dump();
    silt = silt || (item["description"] == "Silt fence" && item["sheets"][0] == "C-2");
  }
  EXPECT_TRUE(silt) << result["items"].dump();
  std::vector<std::string> notes = result["notes"];
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "1 sheet is scanned images (C-3): text on it cannot be read, so nothing on it is counted — "
                      "review it by eye."),
            notes.end())
      << result["notes"].dump();
}

TEST(Takeoff, AFileTheReaderCannotOpenIsAnError) {
  auto messages = run("notes.pdf", "just some text, not a PDF");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["phase"], "open");
  EXPECT_EQ(messages[1]["type"], "error");
  EXPECT_EQ(messages[1]["message"], "This file is not a PDF.");
}

}  // namespace
}  // namespace engine
