// What both halves of the counting share within one call: the filters, each
// line's block and upright position, the sheet numbers and the schedule rows.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/counting/count_items.h"
#include "engine/counting/counting_rules.h"
#include "engine/counting/filters.h"
#include "engine/counting/mark_lists.h"
#include "engine/counting/schedules.h"
#include "engine/sheet/viewed.h"

namespace engine {

struct CountingSetup {
  CountingSetup(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets, const CountingRules& rules);

  const std::vector<PageText>& pages;
  const std::vector<Sheet>& sheets;
  const CountingRules& rules;
  SheetFilters filters;
  bool buildingSheets = false;
  std::set<std::string> sheetNumbers;
  std::vector<ScheduleRow> rows;
  std::vector<ScheduleTable> tables;                      // every schedule printed, read or not
  std::vector<ListedMark> listed;                         // openings named by keynote and legend lists
  std::set<std::pair<int, size_t>> listLines;             // page, line of each list entry: no placements
  std::set<std::pair<int, long long>> rowBands;           // page, rounded upright centre y of a row
  std::vector<std::vector<int>> blockOf;                  // page -> line -> block index, -1 when none
  std::vector<std::vector<UprightLine>> upright;          // page -> line -> upright position
  std::vector<std::vector<const TagOutline*>> outlineOf;  // page -> line -> the outline around it, or null

  const Sheet* sheetOf(int page) const;
  std::string labelOf(int page) const;
  // The upper-cased text of the line's block ("" when it has none).
  std::string blockTextOf(int page, size_t line) const;
};

// The first half: tag rows, scheduled-but-not-placed rows, schedule conflicts.
void countTags(const CountingSetup& setup, Counting& out);
// The second half: ponds, call-outs, site data, keywords, merges, trees, notes.
void countCallouts(const CountingSetup& setup, Counting& out);

// A window, door or opening.
bool isBuildingCategory(CategoryKey cat);

// A bare number or a one- or two-letter mark (1, 12, A): such marks also
// number grid lines, keynotes and details, so they need the closest look.
bool bareMark(const std::string& mark);

// A conflict of the counting (without its id).
Conflict conflict(std::string kind, std::string attribute, std::string subject, std::string severity,
                  std::vector<ConflictValue> values, std::string headline, std::string why, std::string delta);

// Whether a line (at upright position u) stands on a read schedule row, or
// within margin points of a printed schedule table.
bool inScheduleRow(const CountingSetup& setup, int page, const TextLine& line, const UprightLine& u);
bool inScheduleTable(const CountingSetup& setup, int page, const UprightLine& u, double margin);

}  // namespace engine
