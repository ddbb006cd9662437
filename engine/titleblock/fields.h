// The fields of a page's title block, found once per page: each field's name
// (its label line), the cell that holds its value and the value's lines.
// The sheet number, title and scale are all chosen from these.
//
// A field's value is, in this order: printed after its name in the same line
// (SHEET NO. C-3); the other lines of the drawn cell around the name; the
// cell under it (a row of names over a row of values) or beside it (a
// column of names beside one of values) when the name's cell holds nothing
// else; without drawn cells, the line beside the name on its baseline or the
// lines under it, in the name's own rotation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/titleblock/sheet_view.h"

namespace engine::titleblock {

struct Field {
  FieldKind kind = FieldKind::none;
  size_t label = 0;            // the name's line
  std::string inlineValue;     // the value printed in the name's own line, or ""
  std::vector<size_t> values;  // the value's lines, in reading order
  std::optional<Box> cell;     // the cell the value was read from
  bool beside = false;         // the value is the one line beside the name
};

// Every field of the page, in line order; names of other fields than the
// number, the title and the scale in the title-block zone only; a title
// field in the title block's region where the page's group draws one (a
// sheet without a title block may print it anywhere).
std::vector<Field> findFields(const PageView& pv, const TitleBlockRules& r);

// The lines of the page that are a field's name or belong to a field's value
// (a date under DATE, a name beside DRAWN BY): none of them names the sheet.
std::vector<bool> fieldLines(const PageView& pv, const std::vector<Field>& fields);

}  // namespace engine::titleblock
