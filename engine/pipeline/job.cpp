/*
 * Runs one takeoff job from request to final message. Each phase posts a JSON progress record,
 * then the document is opened and read, and an optional site model is built from the line work of
 * scaled sheets. The markup overlay and discrepancy report are written after that. The parsed
 * document is released after the site step, which reads paths from it. On success one done record
 * is posted with the overlay as its payload; if anything throws, a single error record is posted
 * instead.
 */
#include "engine/pipeline/job.h"

#include <exception>

#include "engine/counting/schedules.h"
#include "engine/markup/fonts.h"
#include "engine/markup/index_pages.h"
#include "engine/markup/overlay.h"
#include "engine/markup/report.h"
#include "engine/model/json.h"
#include "engine/site/site_json.h"
#include "engine/site/site_model.h"
#include "engine/text/numbers.h"
#include "engine/text/scale.h"

namespace engine {

namespace {

Json progressJson(const Progress& p) {
  Json j = Json::object();
  j["type"] = "progress";
  j["phase"] = p.phase;
  // page and pages are written only when set; the open, site and first overlay records leave both
  // out.
  if (p.page) j["page"] = *p.page;
  if (p.pages) j["pages"] = *p.pages;
  j["message"] = p.message;
  return j;
}

// The site model, or null when it cannot be built or holds too little.
Json siteStep(PageSource& document, TakeoffRun& run, const ProgressFn& progress) {
  try {
    progress(Progress{"site", std::nullopt, std::nullopt, "Building the site from the grading contours"});
    SiteModel model = buildSiteModel(siteModelInput(document, run));
    if (siteModelUsable(model)) return siteToJson(model);
  } catch (...) {
    // The site is optional: a failure here leaves it out and the job goes on.
  }
  return nullptr;
}

}  // namespace

std::vector<int> scaledSheetPages(const std::vector<Sheet>& sheets) {
  std::vector<int> pages;
  for (const auto& sheet : sheets) {
    // A sheet with no scale text is skipped. One whose scale cannot be read (readScale gives
    // nothing) is still kept; only a scale read as not to scale is left out.
    if (!sheet.scale || sheet.scale->empty()) continue;
    auto stated = readScale(*sheet.scale);
    if (!stated || !stated->notToScale) pages.push_back(sheet.page);
  }
  return pages;
}

SheetPaths takenSheetPaths(PageSource& document, TakeoffRun& run) {
  // The lines kept from the read pass are handed over; a sheet without them
  // is read again, straight into paths: no sheet's operator list is held.
  return SheetPaths(scaledSheetPages(run.result.sheets), [&document, &run](int page) {
    // The lambda holds document and run by reference, so it must only be called while both live;
    // runTakeoffJob builds the site before resetting the document.
    if (std::optional<PagePaths> kept = run.siteLines.take(page)) return std::move(*kept);
    return document.paths(page);
  });
}

std::vector<PrintedTable> scheduleTablesOn(const PageText& page, const Sheet& sheet) {
  std::vector<PrintedTable> out;
  for (ScheduleTable& t : pageScheduleTables(page, &sheet).tables) out.push_back({std::move(t.title), t.box});
  return out;
}

SiteModelInput siteModelInput(PageSource& document, TakeoffRun& run) {
  SiteModelInput input;
  input.pages = &run.pages;
  input.sheets = &run.result.sheets;
  input.result = &run.result;
  input.paths = takenSheetPaths(document, run);
  input.tablesOn = scheduleTablesOn;
  input.overlayIndexPages = indexPageCount(run.result);
  return input;
}

// Example: no contours and 11 elevations gives false, so siteStep returns null and the done
// record's site is null.
bool siteModelUsable(const SiteModel& model) { return !model.contours.empty() || model.elevations.size() >= 12; }

std::string openingMessage(const std::string& fileName, int64_t bytes) {
  // Bytes are divided by 1,000,000, so sizes are in decimal megabytes.
  return "Opening " + fileName + " (" + fixed1(static_cast<double>(bytes) / 1000000) + " MB)";
}

void runTakeoffJob(const TakeoffRequest& request, const OpenDocument& open, const PostMessage& post,
                   const Clock& clock) {
  // A request without a file returns at once and posts nothing, not even an error.
  if (!request.file) return;
  const TakeoffFile& file = *request.file;
  // A file with no bytes is reported as 0 bytes.
  const size_t fileSize = file.bytes ? file.bytes->size() : 0;
  auto postProgress = [&](const Progress& p) { post(writeJson(progressJson(p)), {}); };
  try {
    postProgress(
        Progress{"open", std::nullopt, std::nullopt, openingMessage(file.name, static_cast<int64_t>(fileSize))});
    std::unique_ptr<PageSource> document = open(file.bytes);
    TakeoffMeta meta{request.name, file.name, static_cast<int64_t>(fileSize)};
    TakeoffRun run = runTakeoff(*document, meta, readerImageOps(), postProgress, clock);
    Json site = siteStep(*document, run, postProgress);
    // From here on only file.bytes and run.result are used, so the parsed document's memory is
    // freed before the overlay is written.
    document.reset();

    const DeliverableFonts& fonts = loadDeliverableFonts();
    postProgress(Progress{"overlay", std::nullopt, std::nullopt, "Marking up your sheets"});
    std::string overlay = writeOverlay(file.bytes, run.result, fonts, [&](int page, int pages) {
      postProgress(Progress{"overlay", page, pages,
                            "Marking up sheet " + std::to_string(page) + " of " + std::to_string(pages)});
    });
    std::string discrepancies = writeDiscrepancies(run.result);

    Json done = Json::object();
    done["type"] = "done";
    done["result"] = run.result;
    done["discrepancies"] = discrepancies;
    done["site"] = std::move(site);
    done["indexCount"] = indexPageCount(run.result);
    // Only this record carries a payload; progress and error posts pass an empty one.
    post(writeJson(done), std::move(overlay));
  } catch (const std::exception& e) {
    Json error = Json::object();
    error["type"] = "error";
    error["message"] = e.what();
    post(writeJson(error), {});
  } catch (...) {
    Json error = Json::object();
    error["type"] = "error";
    error["message"] = "The plan set could not be read.";
    post(writeJson(error), {});
  }
}

}  // namespace engine
