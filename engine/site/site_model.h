// The site model for the 3D walk, built from the scaled sheets of a takeoff:
// the sheets drawn at the most common scale share one frame in feet, and the
// elevations, contour lines, pond, landmarks and counted items read off them
// are placed on it. Sheets at other scales are carried onto the frame by the
// items they share with it.
//
// Positions are feet from the top-left corner of the printed sheet (page
// rotation applied), x to the right, y down. buildSiteModel reads its input
// and changes nothing in it; it fetches the paths of the grading sheets one
// sheet at a time, once each, and lets each go when it is done with it.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/records.h"
#include "engine/paths/vector_paths.h"
#include "engine/site/site_rules.h"

namespace engine {

// The vector paths of some pages, by 0-based page in page order: as read,
// or already stitched and narrowed (siteLines, site_lines.h). A page's paths
// are fetched when they are asked for (the builder asks once per sheet) and
// are the caller's from then on. Used from one thread, while the document is
// open.
class SheetPaths {
 public:
  using Fetch = std::function<PagePaths(int page)>;
  SheetPaths() = default;
  SheetPaths(std::vector<int> pages, Fetch fetch) : pages_(std::move(pages)), fetch_(std::move(fetch)) {}

  const std::vector<int>& pages() const { return pages_; }
  bool contains(int page) const { return std::find(pages_.begin(), pages_.end(), page) != pages_.end(); }
  // The page's paths, read anew at every call; none for a page not listed.
  // Throws what reading the page throws.
  PagePaths fetch(int page) const { return contains(page) ? fetch_(page) : PagePaths{}; }

 private:
  std::vector<int> pages_;
  Fetch fetch_;
};

// A table a sheet prints (a structure schedule): its title and its box in
// the page's upright points, as the counting's schedule reader finds it.
struct PrintedTable {
  std::string title;
  Box box;
};
// The tables printed on one page.
using TablesOnPage = std::function<std::vector<PrintedTable>(const PageText& page, const Sheet& sheet)>;

struct SiteModelInput {
  const std::vector<PageText>* pages = nullptr;  // every page, by 0-based page
  const std::vector<Sheet>* sheets = nullptr;    // one per page, in page order
  const TakeoffResult* result = nullptr;         // items, conflicts, areas, totals
  SheetPaths paths;                              // sheets with a stated drawing scale
  TablesOnPage tablesOn;                         // asked for the frame's sheets; none when empty
  int overlayIndexPages = 0;                     // pages of "Overlay.pdf" in front of its sheets
  int grid = 150;                                // nodes per side of the height grid
};

struct SiteFrame {
  std::vector<std::string> sheets;  // labels of the frame sheets, in page order
  double feetPerInch = 0;
};

struct SiteBounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct HeightGrid {
  int nx = 0, ny = 0;
  // Row by row: column c of row r at r * nx + c; row 0 at y0, column 0 at x0.
  std::vector<float> z;
};

struct ElevationPoint {
  double x = 0, y = 0, z = 0;
  std::string kind;  // contour (a whole number), spot (one or two decimals)
  std::string sheet;
};

struct ContourLine {
  double z = 0;
  std::vector<double> pts;  // x, y, x, y … on the frame
  std::string sheet;
};

struct SitePond {
  double z = 0;  // the bottom, or the grid's lowest height when none was read
  std::vector<double> ring;
  std::optional<double> bottom;
  std::optional<double> dhw;
};

struct PlacedItem {
  int n = 0;
  std::string key, mark, category, description;
  double quantity = 0;
  std::string unit;
  bool quantityKnown = false;
  std::string work, status;
  std::string sheet;
  double x = 0, y = 0;
};

struct UnplacedItem {
  int n = 0;
  std::string description, sheet, why, category;
  double quantity = 0;
  std::string unit;
  bool quantityKnown = false;
  std::string work;
};

struct SiteCount {
  std::string category, label, display;
  int placed = 0;
};

struct SitePlate {
  std::string label;
  int page = 0;
  int overlayPage = 0;  // the page of "Overlay.pdf" that shows this sheet
  double widthFt = 0, heightFt = 0;
};

struct Landmark {
  std::string kind;  // street, wetland, setback, conflict
  std::string id;    // conflicts only
  std::string label;
  std::string headline;  // conflicts only
  double x = 0, y = 0;
  std::string values;  // conflicts only: the values joined by " vs "
};

struct PondPlan {
  std::vector<double> ring;  // x, y … on the frame
  std::optional<double> areaSF;
  std::optional<double> bottom;
  std::string source;  // the sheet whose outline was used
};

struct SheetTie {
  std::string sheet;
  double fromFeetPerInch = 0;
  double dx = 0, dy = 0;  // feet added on the frame
  int points = 0;
  double residualFt = 0;
  std::string via;
};

// In the stored field order.
struct SiteModel {
  SiteFrame source;
  SiteBounds bounds;
  HeightGrid grid;
  double zmin = 0, zmax = 0;
  std::vector<ElevationPoint> elevations;
  std::vector<ContourLine> contours;
  std::optional<SitePond> pond;
  std::vector<PlacedItem> placed;
  std::vector<UnplacedItem> unplaced;
  std::vector<SiteCount> counts;
  std::vector<std::string> notes;
  std::optional<SitePlate> plate;  // every delivered model has one
  std::vector<Landmark> landmarks;
  std::optional<PondPlan> pondPlan;
  std::vector<SheetTie> ties;
};

// Without a frame (fewer than two sheets share a scale) the model is empty
// and has no plate.
SiteModel buildSiteModel(const SiteModelInput& input, const SiteRules& rules = {});

}  // namespace engine
