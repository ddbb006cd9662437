#include "engine/markup/report.h"

namespace engine {

int indexPageCount(const TakeoffResult& result) {
  int n = static_cast<int>(result.sheets.size());
  return n <= 26 ? 1 : 1 + (n - 26 + 39) / 40;
}

// The report writer is not in yet: an empty report.
std::string writeDiscrepancies(const TakeoffResult&) { return ""; }

}  // namespace engine
