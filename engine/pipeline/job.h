// The takeoff worker's job: one request in, progress messages and exactly one
// `done` or `error` answer out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pipeline/run_takeoff.h"
#include "engine/site/site_model.h"
#include "engine/text/time.h"

namespace engine {

struct TakeoffFile {
  std::string name;
  // Shared, unchanged, by the reader and the overlay writer: one copy of the
  // file for the whole job.
  pdf::SharedBytes bytes;
};

struct TakeoffRequest {
  std::optional<TakeoffFile> file;  // a request without a file is ignored
  std::string name;                 // empty: the engine derives the plan-set name
};

// Receives each outgoing message as JSON text:
//   {"type":"progress","phase":…,"page":…,"pages":…,"message":…} (page, pages when given)
//   {"type":"done","result":…,"discrepancies":…,"site":…,"indexCount":…}
//   {"type":"error","message":…}
// For `done`, `overlay` holds the bytes of "Overlay.pdf", which the glue hands
// over as the message's `overlay` field (after `result`) by transfer; it is
// empty for every other message.
using PostMessage = std::function<void(const std::string& json, std::string overlay)>;

// Opens a document over the file's bytes, which it must leave unchanged;
// throws with the reader's user-facing message when it cannot.
using OpenDocument = std::function<std::unique_ptr<PageSource>(const pdf::SharedBytes& bytes)>;

void runTakeoffJob(const TakeoffRequest& request, const OpenDocument& open, const PostMessage& post,
                   const Clock& clock = systemClockMs);

// The pages whose paths the site model may read: sheets with a drawing
// scale that is not "not to scale".
std::vector<int> scaledSheetPages(const std::vector<Sheet>& sheets);
// Those pages' lines for the site model: the ones the read pass kept, taken
// over from the run; any other read again from the document, which must
// stay open while the model is built.
SheetPaths takenSheetPaths(PageSource& document, TakeoffRun& run);
// The schedule tables a page prints, as the counting reads them.
std::vector<PrintedTable> scheduleTablesOn(const PageText& page, const Sheet& sheet);
// The site model's input for a run: its pages, sheets and result, the lines
// of takenSheetPaths, the tables of scheduleTablesOn and the index pages in
// front of the sheets in "Overlay.pdf" (indexPageCount).
SiteModelInput siteModelInput(PageSource& document, TakeoffRun& run);
// A model is kept when it has a contour line or at least 12 elevation points.
bool siteModelUsable(const SiteModel& model);

// "Opening a.pdf (1.3 MB)".
std::string openingMessage(const std::string& fileName, int64_t bytes);

}  // namespace engine
