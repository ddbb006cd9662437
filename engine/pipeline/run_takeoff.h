// The takeoff pipeline: an open plan set in, a TakeoffResult out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/records.h"
#include "engine/paths/vector_paths.h"
#include "engine/sheet/read_page.h"
#include "engine/site/site_lines.h"
#include "engine/text/time.h"

namespace engine {

// The open document as the pipeline reads it.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int pageCount() const = 0;
  // Fetches a page by 0-based index; its resources go with the SourcePage.
  // Throws with a user-facing message when the page cannot be read.
  virtual SourcePage page(int index) = 0;
  // The page's operator list alone, for the steps after reading; may throw.
  // By default through page(); a reader can spare the text pass.
  virtual std::vector<pdf::Op> operators(int index) {
    SourcePage p = page(index);
    return p.operators ? p.operators() : std::vector<pdf::Op>{};
  }
  // The page's vector paths, for the site model, read again. By default
  // read off the operator list, throwing what fetching it throws; a reader
  // that can hands the operations to the path reader as it reads them,
  // never holds the list, and ends a page past a bound of reading with the
  // paths read until then (cut short). A reader that collects the paths in
  // page()'s pass hands them over there, and this is asked only for a page
  // whose lines were not kept.
  virtual PagePaths paths(int index) { return readVectorPaths(operators(index)); }
};

struct TakeoffMeta {
  std::string name;  // empty: derived from the sheets and the file name
  std::string fileName;
  int64_t bytes = 0;
};

struct Progress {
  std::string phase;  // open, read, index, items, conflicts, done, site, overlay
  std::optional<int> page;
  std::optional<int> pages;
  std::string message;
};
using ProgressFn = std::function<void(const Progress&)>;

struct TakeoffRun {
  std::vector<PageText> pages;  // one per page, in page order
  TakeoffResult result;
  // The grading sheets' lines, kept from the read pass for the site model.
  SiteLinesKept siteLines;
};

TakeoffRun runTakeoff(PageSource& document, const TakeoffMeta& meta, const ImageOps& imageOps,
                      const ProgressFn& progress = {}, const Clock& clock = systemClockMs);

// The plan set's name from the first sheet's title or the file name; never empty.
std::string planSetName(const std::vector<Sheet>& sheets, const std::string& fileName);

}  // namespace engine
