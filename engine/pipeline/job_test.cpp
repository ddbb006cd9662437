/*
 * Tests runTakeoffJob end to end through a fake reader and a collecting post function, and tests
 * the site-step helpers and the opening message on their own. runJob wires in a reader that
 * rejects bytes not starting with "%PDF" and can record the bytes it was opened over. That reader
 * hands back a FakeSource over the given pages, and every posted message is kept with its overlay,
 * in posting order. The tests check the exact progress sequence, the field order of the done
 * message, that failures end in one error with no result, and the rules of scaledSheetPages,
 * siteModelUsable and openingMessage.
 */
#include "engine/pipeline/job.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/markup/test_plan_pdf.h"
#include "engine/testing/page_source.h"
#include "pdf/document/document.h"

namespace engine {
namespace {

using testing::FakePage;
using testing::FakeSource;
using testing::steppingClock;
using testing::textRun;
using Parsed = nlohmann::ordered_json;

// One posted message: its JSON text and its overlay bytes, which only the final done message is
// expected to carry.
struct Posted {
  std::string json;
  std::string overlay;
};

// readerBytes, when given, receives the bytes the reader was opened over.
std::vector<Posted> runJob(const TakeoffRequest& request, std::vector<FakePage> pages, int failAt = -1,
                           pdf::SharedBytes* readerBytes = nullptr) {
  // Messages in posting order; when the request had a file, the last one is the job's single
  // answer.
  std::vector<Posted> out;
  runTakeoffJob(
      request,
      [&](const pdf::SharedBytes& bytes) -> std::unique_ptr<PageSource> {
        // rfind at position 0 tests only the prefix, so "hello" is rejected here and this text
        // becomes the job's error, while the bare bytes "%PDF" pass.
        if (bytes->rfind("%PDF", 0) != 0) throw std::runtime_error("This file is not a PDF.");
        // Copies the shared pointer rather than the bytes, so the test can compare the reader's
        // bytes by address with the request's own.
        if (readerBytes) *readerBytes = bytes;
        // failAt is handed on to the fake source; -1, the default, is used where no page fails.
        return std::make_unique<FakeSource>(pages, failAt);
      },
      [&](const std::string& json, std::string overlay) {
        out.push_back({json, std::move(overlay)});
      },
      steppingClock());
  return out;
}

// Wraps the bytes in a shared const string, the form the reader and the overlay writer share, and
// leaves the request's name empty so the engine derives it.
TakeoffRequest request(std::string name, std::string bytes) {
  return TakeoffRequest{TakeoffFile{std::move(name), std::make_shared<const std::string>(std::move(bytes))}, ""};
}

// A fake page carrying the sheet number as one text run and, when a scale is given, the scale text
// as a second run.
FakePage numbered(const char* number, const char* scale = nullptr) {
  FakePage p;
  p.runs = {textRun(number, 2450, 60, 24)};
  if (scale) p.runs.push_back(textRun(scale, 2250, 120, 8));
  return p;
}

TEST(Job, OnePageMessageSequence) {
  // The bytes are a real PDF from planPdf, so the overlay made from them can be opened and its
  // pages counted; what the reader sees comes from the FakePage list.
  std::string bytes = testing::planPdf({testing::PlanPage{}});
  TakeoffRequest req = request("a.pdf", bytes);
  pdf::SharedBytes readerBytes;
  auto posted = runJob(req, {numbered("C1")}, -1, &readerBytes);
  std::vector<std::string> progress;
  // Every message but the last is progress, and none of them may carry overlay bytes.
  for (size_t i = 0; i + 1 < posted.size(); ++i) {
    progress.push_back(posted[i].json);
    EXPECT_TRUE(posted[i].overlay.empty());
  }
  // A file under 0.05 MB shows as 0.0 MB; page and pages appear only where given, so the opening
  // and site messages carry neither, and each sheet gets one read step and one overlay step.
  EXPECT_EQ(
      progress,
      (std::vector<std::string>{
          R"j({"type":"progress","phase":"open","message":"Opening a.pdf (0.0 MB)"})j",
          R"j({"type":"progress","phase":"open","pages":1,"message":"Opened 1 sheet"})j",
          R"j({"type":"progress","phase":"read","page":1,"pages":1,"message":"Reading sheet 1 of 1"})j",
          R"j({"type":"progress","phase":"index","pages":1,"message":"Indexing title blocks"})j",
          R"j({"type":"progress","phase":"items","pages":1,"message":"Finding tags, schedules and call-outs"})j",
          R"j({"type":"progress","phase":"conflicts","pages":1,"message":"Checking every sheet against every other sheet"})j",
          R"j({"type":"progress","phase":"done","pages":1,"message":"Done"})j",
          R"j({"type":"progress","phase":"site","message":"Building the site from the grading contours"})j",
          R"j({"type":"progress","phase":"overlay","message":"Marking up your sheets"})j",
          R"j({"type":"progress","phase":"overlay","page":1,"pages":1,"message":"Marking up sheet 1 of 1"})j",
      }));
  // ordered_json keeps keys in the order they were written, so the key list below checks the
  // message's field order and not just its fields.
  Parsed done = Parsed::parse(posted.back().json);
  std::vector<std::string> keys;
  for (auto it = done.begin(); it != done.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"type", "result", "discrepancies", "site", "indexCount"}));
  EXPECT_EQ(done["type"], "done");
  // The site field is always present in done; with no model kept it is null.
  EXPECT_TRUE(done["site"].is_null());
  // indexCount 1 matches the overlay's two pages: one index page in front of the one sheet.
  EXPECT_EQ(done["indexCount"], 1);
  // The request's empty name lets the engine derive "a" from "a.pdf".
  EXPECT_EQ(done["result"]["planSet"]["name"], "a");
  EXPECT_EQ(done["result"]["planSet"]["bytes"], bytes.size());
  EXPECT_EQ(done["result"]["sheets"][0]["label"], "C1");
  // The reader reads the request's own bytes, no copy of them, and the
  // overlay is marked up from the same bytes: the index page, then the sheet.
  EXPECT_EQ(readerBytes.get(), req.file->bytes.get());
  // The job leaves the request's bytes as they were.
  EXPECT_EQ(*req.file->bytes, bytes);
  EXPECT_EQ(pdf::Document::open(posted.back().overlay)->pageCount(), 2);
}

TEST(Job, ThreePagesWithAFailingSiteStep) {
  // Only the first page has a real scale; "NTS" on the second is dropped by scaledSheetPages and
  // the third has no scale at all.
  std::vector<FakePage> pages = {numbered("C1", "SCALE: 1 IN = 20 FT"), numbered("C2", "SCALE: NTS"), numbered("C3")};
  pages[0].failOperators = true;  // the site step's operator fetch fails: site stays null
  // The size argument to planPdf makes the file show as 1.3 MB in the opening message.
  std::string bytes = testing::planPdf(std::vector<testing::PlanPage>(3), 1250000);
  auto posted = runJob(request("Big Set.pdf", bytes), pages);
  std::vector<std::string> messages;
  for (const auto& p : posted) {
    Parsed j = Parsed::parse(p.json);
    // Each progress message is reduced to "phase: message", and the final answer to its type
    // alone.
    messages.push_back(j["type"] == "progress" ? j["phase"].get<std::string>() + ": " + j["message"].get<std::string>()
                                               : j["type"].get<std::string>());
  }
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "open: Opening Big Set.pdf (1.3 MB)", "open: Opened 3 sheets", "read: Reading sheet 1 of 3",
                          "read: Reading sheet 2 of 3", "read: Reading sheet 3 of 3", "index: Indexing title blocks",
                          "items: Finding tags, schedules and call-outs",
                          "conflicts: Checking every sheet against every other sheet", "done: Done",
                          "site: Building the site from the grading contours", "overlay: Marking up your sheets",
                          "overlay: Marking up sheet 1 of 3", "overlay: Marking up sheet 2 of 3",
                          "overlay: Marking up sheet 3 of 3", "done"}));
  // The failing operator fetch does not turn into an error: the job still ends in done.
  EXPECT_TRUE(Parsed::parse(posted.back().json)["site"].is_null());
  // pages is the reader's page count, 3, whatever the site step did.
  EXPECT_EQ(Parsed::parse(posted.back().json)["result"]["planSet"]["pages"], 3);
}

TEST(Job, FailuresAndIgnoredRequests) {
  // A request without a file posts nothing at all, not even an error.
  EXPECT_TRUE(runJob(TakeoffRequest{std::nullopt, "name"}, {numbered("C1")}).empty());

  // "hello" fails the prefix check: the opening message is posted first, then the reader's text as
  // the error.
  auto notPdf = runJob(request("notes.pdf", "hello"), {});
  ASSERT_EQ(notPdf.size(), 2u);
  EXPECT_EQ(notPdf[1].json, R"j({"type":"error","message":"This file is not a PDF."})j");

  // A page the reader cannot deliver ends the job with its text and no result.
  auto broken = runJob(request("a.pdf", "%PDF"), {numbered("C1"), numbered("C2")}, 1);
  // failAt 1 makes the fetch of the second page throw, and its message becomes the job's error.
  EXPECT_EQ(broken.back().json, R"j({"type":"error","message":"This PDF is damaged and cannot be read."})j");
  // No message, progress or error, may carry a done result.
  for (const auto& p : broken) EXPECT_EQ(p.json.find("\"done\",\"result\""), std::string::npos);
  // The last progress before the error is the read of the failing page, counted from 1 as "2 of
  // 2".
  EXPECT_EQ(Parsed::parse(broken[broken.size() - 2].json)["message"], "Reading sheet 2 of 2");
}

TEST(Job, SiteStepInputsAndKeepRule) {
  // A sheet with only its page and an optional scale set, enough for scaledSheetPages.
  auto sheet = [](int page, std::optional<std::string> scale) {
    Sheet s;
    s.page = page;
    s.scale = std::move(scale);
    return s;
  };
  // Only the measured scale and "AS SHOWN" pass; "NTS", "N.T.S.", "not to scale", a missing scale
  // and an empty scale are all dropped.
  EXPECT_EQ(scaledSheetPages({sheet(0, "1 IN = 30 FT"), sheet(1, "NTS"), sheet(2, "N.T.S."), sheet(3, "not to scale"),
                              sheet(4, std::nullopt), sheet(5, ""), sheet(6, "AS SHOWN")}),
            (std::vector<int>{0, 6}));
  // Eleven elevation points and no contour fall one short of the twelve the rule needs.
  SiteModel model;
  model.elevations.resize(11);
  EXPECT_FALSE(siteModelUsable(model));
  model.elevations.resize(12);
  EXPECT_TRUE(siteModelUsable(model));
  // One contour line keeps a model that has no elevation points.
  SiteModel oneContour;
  oneContour.contours.resize(1);
  EXPECT_TRUE(siteModelUsable(oneContour));
}

// Sizes are millions of bytes to one decimal with halves rounded up: 1250000 gives 1.3, 50000
// gives 0.1, 40000 gives 0.0.
TEST(Job, OpeningMessageSizes) {
  struct Case {
    int64_t bytes;
    const char* text;
  } cases[] = {{40000, "Opening a.pdf (0.0 MB)"},
               {1250000, "Opening a.pdf (1.3 MB)"},
               {2345678, "Opening a.pdf (2.3 MB)"},
               {50000, "Opening a.pdf (0.1 MB)"}};
  for (const auto& c : cases) EXPECT_EQ(openingMessage("a.pdf", c.bytes), c.text);
}

}  // namespace
}  // namespace engine
