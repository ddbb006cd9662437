// Keynote and legend lists that name marks: lines of a mark and its
// description ("1.01 TALL GLASS DOOR W/ WOODEN FRAME") under a heading such
// as NOTES, KEYNOTES, LEGEND or one of a list of materials, beside the plan
// whose tags carry the marks. Only entries whose description names a door,
// a window or another opening are kept: lights, walls and fixtures named by
// the same list are not counted here. Pure functions of the page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/counting/counting_rules.h"
#include "engine/model/records.h"

namespace engine {

struct ListedMark {
  std::string mark;         // normaliseMark of the entry's mark (1.01)
  CategoryKey category;     // door, window or opening
  std::string description;  // the entry's words after the mark, trimmed
  std::string heading;      // the list's heading line, trimmed
  Location loc;             // the entry's line
  int page = 0;
  size_t line = 0;  // index of the entry's line in its page
};

// What an entry's description names, as its head noun (the words before
// W/, WITH, AND, a comma …): door, window or opening; "" for anything else,
// for hardware and parts of an opening (DOOR HARDWARE, WINDOW SILL), for a
// sentence about openings (ALL DOORS …) and for existing or removal work.
std::optional<CategoryKey> openingNamedBy(const std::string& description);

// The entries of the page's mark lists that name openings, top down per
// list; `sheet` may be null.
std::vector<ListedMark> pageMarkLists(const PageText& page, const Sheet* sheet, const ListRules& rules = {});

// The same for every page; `sheets` holds the Sheet of page p at index p.
std::vector<ListedMark> readMarkLists(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                      const ListRules& rules = {});

}  // namespace engine
