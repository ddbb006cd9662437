// The engine's records: what a page reads as, where things are, and the
// takeoff result that is stored whole in every version. Field names and their
// order are the stored format (see json.h); the stored records compare field
// by field, so that a result read back can be checked against the one written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The takeoff categories, in the fixed order of the vocabulary's table
// (engine/vocabulary); written by their names (drainage, pipe …).
enum class CategoryKey {
  drainage,
  pipe,
  water,
  sewer,
  asphalt,
  curb,
  sidewalk,
  striping,
  signs,
  trees,
  erosion,
  window,
  door,
  opening,
  reference,
  other
};
// What a takeoff row was read from.
enum class ItemSource { schedule, tag, callout, table, keyword };
// VERIFY when the estimator must check the row.
enum class ItemStatus { ok, verify };

// Each value's stored name (OK and VERIFY for the statuses), and the value a
// stored name writes (nullopt for any other text).
std::string_view nameOf(CategoryKey key);
std::string_view nameOf(ItemSource source);
std::string_view nameOf(ItemStatus status);
std::optional<CategoryKey> categoryKeyNamed(std::string_view name);
std::optional<ItemSource> itemSourceNamed(std::string_view name);
std::optional<ItemStatus> itemStatusNamed(std::string_view name);

// An axis-aligned box in PDF points.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool operator==(const Box&) const = default;
};

struct TextLine {
  std::string text;  // trimmed, white space collapsed, never empty
  int page = 0;
  double x = 0, y = 0;  // origin of the first run's baseline
  double w = 0;         // length along the baseline
  double size = 0;
  double angle = 0;  // degrees counter-clockwise, one decimal
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;  // top first
  std::string text;
  int page = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One ruled line of a page: at a fixed y (horizontal) or x (vertical), from
// one end to the other along it, in page points.
struct RuledLine {
  double at = 0, from = 0, to = 0;
};

// The straight level and plumb strokes a page draws, the pieces of one line
// merged (engine/sheet/ruled_lines.h); empty when the page's paths were not
// read.
struct RuledLines {
  std::vector<RuledLine> across;  // horizontal, by at
  std::vector<RuledLine> down;    // vertical, by at
  bool empty() const { return across.empty() && down.empty(); }
};

// The shape of a small closed outline drawn around a tag's text: an
// ellipse (a circle), a box, a box with rounded ends or corners (a pill), a
// diamond, a hexagon, or another outline of sharp corners.
enum class OutlineShape { ellipse, box, rounded, diamond, hexagon, other };

// A small closed outline drawn around one line's text (a tag's symbol,
// engine/sheet/tag_outlines.h).
struct TagOutline {
  size_t line = 0;  // index of the line in the page's lines
  OutlineShape shape = OutlineShape::other;
  int corners = 0;  // its sharp corners, 0 for an outline without any
  Box box;          // page points

  bool operator==(const TagOutline&) const = default;
};

struct PageText {
  int page = 0;
  double width = 0, height = 0;  // visible box, unrotated
  double ox = 0, oy = 0;         // its lower-left corner
  int rotate = 0;
  std::vector<TextLine> lines;
  std::vector<TextBlock> blocks;
  double imageCoverage = 0;
  std::string kind = "vector";  // raster, mixed, vector
  RuledLines ruled;
  // The ruled lines within reach of the page's schedule titles, the frames
  // of its schedule tables (engine/counting/schedules.h); empty when the
  // paths were not read.
  RuledLines tables;
  // The outlines drawn around short texts, by line; empty when the paths
  // were not read.
  std::vector<TagOutline> outlines;
};

// A page point as the sheet is viewed (rotation applied), from the top-left.
struct ViewPoint {
  double vx = 0, vy = 0, vw = 0, vh = 0;
};

struct Location {
  int page = 0;
  std::string sheet;
  double x = 0, y = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double inX = 0, inY = 0;
  std::string text;

  bool operator==(const Location&) const = default;
};

// What a sheet draws, as its title names it: a site sheet (site, grading,
// utility, roadway, signing …), a floor plan, or anything else (elevations,
// sections, details, schedules, notes, roof and ceiling plans).
enum class SheetView { other, site, floor };

// A sheet's class, decided once when the set is indexed
// (engine/sheet/sheet_class.h) and read by every later step.
struct SheetClass {
  SheetView view = SheetView::other;
  bool showsPlan = false;  // a plan view stands on it: its title names one, or a view label on it does
  bool trade = false;      // an electrical, mechanical, plumbing or structural sheet
  bool existing = false;   // its title names existing conditions or a survey
  bool trees = false;      // its title names trees (a tree preservation plan)
  bool civil = false;      // the families of work its number or title names
  bool building = false;

  bool operator==(const SheetClass&) const = default;
};

struct Sheet {
  int page = 0;
  std::string number;
  std::string title;
  std::optional<std::string> scale;
  std::string kind;
  double widthIn = 0, heightIn = 0;
  std::string label;
  // Not part of the stored result: a result read back holds the default.
  SheetClass sheetClass;

  bool operator==(const Sheet&) const = default;
};

struct TakeoffItem {
  std::string key;
  std::string mark;
  CategoryKey category = CategoryKey::other;
  std::string description;
  std::string dimensions;
  std::string spec;
  double quantity = 0;
  bool quantityKnown = false;
  std::string work = "new";  // new, removal
  std::string unit;
  std::vector<std::string> sheets;
  std::vector<Location> locs;
  ItemStatus status = ItemStatus::ok;
  std::string reason;
  std::optional<std::string> note;  // present only on some rows
  ItemSource source = ItemSource::tag;
  std::optional<bool> existing;  // present only on some rows
  std::optional<int> n;          // added when the items are numbered

  bool operator==(const TakeoffItem&) const = default;
};

// One reading of a conflict.
struct ConflictValue {
  std::string value;           // the normalised key that was compared (plan, schedule, missing for one-sided kinds)
  std::string display;         // as shown to the user
  std::vector<Location> locs;  // never empty

  bool operator==(const ConflictValue&) const = default;
};

// One disagreement, written by every conflict check and read by every
// deliverable and view.
struct Conflict {
  std::string kind;  // cross-sheet, scale, schedule-vs-plan, missing-from-schedule, not-on-plans, missing-dimension
  std::string attribute;              // reader-facing: "Top of bank elevation", "Drawing scale"
  std::string subject;                // a pond, a building, a sheet label, a tag mark; or empty
  std::vector<ConflictValue> values;  // two or more; one for the one-sided kinds
  std::string headline;               // one sentence, no closing full stop
  std::string why;                    // what the difference costs
  std::string delta;                  // its size in words: "0.50 ft", "33%", "values differ"
  std::string severity;               // high, medium
  std::optional<std::string> id;      // added when the conflicts are numbered

  bool operator==(const Conflict&) const = default;
};

struct SiteDataRow {
  std::string label;
  double value = 0;
  std::string unit;
  Location loc;

  bool operator==(const SiteDataRow&) const = default;
};

struct TotalPart {
  std::string unit;
  std::string work;
  double total = 0;

  bool operator==(const TotalPart&) const = default;
};

struct CategoryTotal {
  CategoryKey category = CategoryKey::other;
  std::string label;
  std::string unitHint;
  int rows = 0;
  int verify = 0;
  int unknown = 0;
  std::vector<TotalPart> parts;
  std::string display;
  bool empty = true;

  bool operator==(const CategoryTotal&) const = default;
};

struct TruthSummary {
  int found = 0;
  int categorized = 0;
  int other = 0;
  int unknown = 0;
  int verify = 0;
  int offSheet = 0;
  std::vector<std::string> sheetsWithNoItems;
  bool ok = true;
  std::vector<std::string> misses;

  bool operator==(const TruthSummary&) const = default;
};

struct PlanSetInfo {
  std::string name;
  std::string fileName;
  int64_t bytes = 0;
  int pages = 0;

  bool operator==(const PlanSetInfo&) const = default;
};

struct TakeoffResult {
  std::string engineVersion;
  PlanSetInfo planSet;
  std::vector<Sheet> sheets;
  std::vector<TakeoffItem> items;
  std::vector<Conflict> conflicts;
  std::vector<CategoryTotal> totals;
  TruthSummary truth;
  std::vector<SiteDataRow> areas;
  std::vector<std::string> notes;
  std::string startedAt;
  std::string finishedAt;
  int64_t elapsedMs = 0;

  bool operator==(const TakeoffResult&) const = default;
};

}  // namespace engine
