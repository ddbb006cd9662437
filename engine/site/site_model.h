// The site model for the 3D walk, built from the scaled grading sheets.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/records.h"
#include "engine/site/vector_paths.h"
#include "engine/text/json_writer.h"
#include "pdf/content/page_content.h"

namespace engine {

// The drawing operations of some pages, by 0-based page in page order. A
// list is fetched from the open document when it is asked for and is the
// caller's from then on: the lists of a long set of dense sheets, hundreds
// of megabytes together, are never held at once. Used from one thread,
// while the document it fetches from is open.
class OperatorLists {
 public:
  using Fetch = std::function<std::vector<pdf::Op>(int page)>;
  OperatorLists() = default;
  OperatorLists(std::vector<int> pages, Fetch fetch) : pages_(std::move(pages)), fetch_(std::move(fetch)) {}

  const std::vector<int>& pages() const { return pages_; }
  bool contains(int page) const { return std::find(pages_.begin(), pages_.end(), page) != pages_.end(); }
  // The page's list, read anew at every call; empty for a page not listed.
  // Throws what reading the page throws.
  std::vector<pdf::Op> fetch(int page) const { return contains(page) ? fetch_(page) : std::vector<pdf::Op>{}; }

 private:
  std::vector<int> pages_;
  Fetch fetch_;
};

struct SiteModelInput {
  const std::vector<PageText>* pages = nullptr;
  const std::vector<Sheet>* sheets = nullptr;
  const TakeoffResult* result = nullptr;
  OperatorLists operatorLists;  // scaled sheets only
  PathOps ops;
  int grid = 150;
};

struct ElevationPoint {
  double x = 0, y = 0, z = 0;
  std::string kind;  // contour, spot
  std::string sheet;
};

struct ContourLine {
  double z = 0;
  std::vector<double> pts;  // x, y, x, y … on the frame
  std::string sheet;
};

// Only what the job decides on is held so far; the rest of the record comes
// with the model builder.
struct SiteModel {
  std::vector<ElevationPoint> elevations;
  std::vector<ContourLine> contours;
};

SiteModel buildSiteModel(const SiteModelInput& input);

Json toJson(const SiteModel& model);

}  // namespace engine
