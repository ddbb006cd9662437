// Tags on the plans: the short marks written beside symbols (W3, D-12,
// CB-2, R1-1), the marks a schedule or list names, and the codes drawn in
// the symbol a set uses for a series (engine/counting/tag_symbols.h), each
// placement with its sheet, its size beside it and whether it is existing
// work; and the plan notes that give a mark's size. Read-only over the
// counting set-up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/counting/setup.h"

namespace engine {

// What a mark stands for: its tag rule's category, description and whether
// it names one thing, or the same read from the schedule that lists it.
struct MarkKind {
  CategoryKey cat = CategoryKey::other;
  std::string desc;
  bool unique = false;
  std::string reason = "";  // why the reading needs a look ("" when it needs none)
};

struct TagHit {
  std::string mark;
  MarkKind kind;
  Location loc;
  bool existing = false;
  std::string dims;
  int page = 0;
  size_t line = 0;  // the tag's line on its page
};

struct PlanNote {
  std::string dims;
  Location loc;
};

// Every tag of the set, page by page and line by line.
std::vector<TagHit> findTags(const CountingSetup& setup);

// The plan notes that give a mark's size (W1: 3'-0" x 5'-0"), by markKey;
// a later note of a mark replaces an earlier one.
std::map<std::string, PlanNote> findPlanNotes(const CountingSetup& setup);

}  // namespace engine
