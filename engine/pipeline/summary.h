// What a run adds up: per-category totals, the truth summary and the notes.
#pragma once

#include <string>
#include <vector>

#include "engine/model/records.h"

namespace engine {

// One total per category in table order, for the families present or when it
// has items. `items` are numbered and off-sheet checked.
std::vector<CategoryTotal> buildTotals(const std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets);

TruthSummary buildTruth(const std::vector<TakeoffItem>& items, const std::vector<Sheet>& sheets, int offSheet);

// The counting step's notes, then the scanned sheets and the unnumbered ones.
std::vector<std::string> buildNotes(const std::vector<std::string>& countingNotes, const std::vector<Sheet>& sheets);

// A page the reader left unread, by its 0-based index, and why.
struct UnreadPage {
  int page = 0;
  std::string reason;  // a clause: "its drawing …"
};
// One note per unread page, naming its sheet: "Sheet C-3 was not read: its
// drawing …, so nothing on it is counted — review it by eye."
std::vector<std::string> unreadNotes(const std::vector<UnreadPage>& unread, const std::vector<Sheet>& sheets);

}  // namespace engine
