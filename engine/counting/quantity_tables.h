// Summaries of quantities: the pay-item tables of a set (GENERAL SUMMARY,
// ESTIMATED QUANTITIES, SUMMARY OF QUANTITIES …), read row by row. Each row
// gives the item its description names with the total and unit printed
// beside it, as the site-data table gives its labelled quantities.
//
// A table is found by its header (a DESCRIPTION or ITEM column and a TOTAL
// or QUANTITY column, a header often two or three lines tall) under a title
// that names a summary of quantities, or on a sheet so titled; or by a
// header of pay items alone (DESCRIPTION, UNIT and TOTAL or QUANTITY), as a
// summary prints one whose title stands only in the title block. Its rows run
// down from the header: one quantity column per sheet or location and the
// total in its own column, the unit in words (EACH, MILE, SQ YD), a
// description that wraps onto the next line, section headings between
// groups of rows. Read-only over the counting set-up; no state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/counting/callout_rules.h"
#include "engine/counting/setup.h"
#include "engine/sheet/viewed.h"

namespace engine {

// A quantity table as printed: its title and its box in upright coordinates
// of its page, from the header over the last row read (every row, whether
// or not it gives an item).
struct QuantityTable {
  std::string title;  // its own title line, else the sheet's title
  int page = 0;
  Box box;
};

// One row of a quantity table, as printed.
struct QuantityRow {
  std::string description;  // a wrapped description joined, white space collapsed
  std::string item;         // the pay item's number and extension ("644 00100"); "" when none
  std::string quantity;     // the row's total (the TOTAL column, else its single quantity); "" when none
  std::string unit;         // as printed (SQ YD, EACH, MILE); "" when none
  bool lump = false;        // a lump-sum row (LUMP, LS)
  std::string table;        // the table's title; "" for a table named by its header alone
  Location loc;             // the row's box, with its quantity, unit and description as text
};

struct QuantityTables {
  std::vector<QuantityTable> tables;
  std::vector<QuantityRow> rows;  // page by page, table by table, top down
};

// Every quantity table of the set but those inside a schedule table. Where
// some table has a title, the rows of tables named by their header alone are
// dropped: the titled summary carries their totals.
QuantityTables readQuantityTables(const CountingSetup& setup, const QuantityTableRules& rules = {});

// The rows that are items of the takeoff, keyed "A:" with their quantity,
// unit and description (a row printed again on a later sheet counts once):
// rows whose description names an in-scope thing, with a quantity above 0 in
// a unit the takeoff prices. Lump sums and the contract's own items
// (mobilization, maintaining traffic, layout stakes) are not items. Units
// are written as the takeoff writes them (EACH as EA, SQ YD as SY, FT as LF);
// a quantity in miles is given in LF, and its note says so.
std::vector<TakeoffItem> quantityTableItems(const std::vector<QuantityRow>& rows, const QuantityTableRules& rules = {});

// The takeoff's unit of a unit as printed (EACH, SQ. YD., FT., MILE) and
// the factor to it (5,280 for a mile in LF); a lump sum is "LS"; a unit the
// takeoff does not price (HOUR, MGAL) is "" with factor 0; nullopt for a
// text that is no unit.
struct TakeoffUnit {
  std::string unit;
  double factor = 1;
};
std::optional<TakeoffUnit> takeoffUnitOf(const std::string& printed);

// Whether the line at upright position u stands in one of the tables.
bool inQuantityTable(const std::vector<QuantityTable>& tables, int page, const UprightLine& u);
// Whether a line of the block does: the block is a table's, whose rows the table gives.
bool inQuantityTable(const std::vector<QuantityTable>& tables, const PageText& page, const TextBlock& block);

}  // namespace engine
