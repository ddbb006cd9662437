// The discrepancy report in the engine module: "Discrepancies.md" of a
// stored takeoff result, written again from its JSON.
#include <emscripten/emscripten.h>

#include <exception>
#include <string>

#include "engine/markup/report.h"
#include "engine/model/json.h"

namespace {

std::string report;

}  // namespace

extern "C" {

// The Markdown for the TakeoffResult JSON `resultJson` (NUL-terminated
// UTF-8), or "" when it is not a result. Owned by the module; valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* varnolt_discrepancies(const char* resultJson) {
  try {
    report = engine::writeDiscrepancies(engine::resultFromJson(resultJson));
  } catch (const std::exception&) { report.clear(); }
  return report.c_str();
}

}  // extern "C"
