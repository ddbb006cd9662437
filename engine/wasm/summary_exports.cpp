// "Summary.pdf" in the engine module, written on the page's main thread from
// a result's JSON with the fonts and mark the page handed over
// (varnolt_put_asset).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <string>

#include "engine/markup/fonts.h"
#include "engine/model/json.h"
#include "engine/summary/summary_pdf.h"

namespace {

std::string summary;
std::string summaryError;

}  // namespace

extern "C" {

// Writes the summary of the TakeoffResult JSON (NUL-terminated UTF-8) with
// the run's elapsed milliseconds. Answers the PDF's size, its bytes then at
// varnolt_summary_bytes(); or -1 with the user-facing reason in
// varnolt_summary_error(). Both stay valid until the next call.
EMSCRIPTEN_KEEPALIVE int varnolt_summary(const char* resultJson, double elapsedMs) {
  summary.clear();
  summaryError.clear();
  try {
    summary = engine::buildSummaryPdf(engine::resultFromJson(resultJson), engine::loadDeliverableFonts(),
                                      static_cast<long long>(elapsedMs));
    return static_cast<int>(summary.size());
  } catch (const std::exception& e) { summaryError = e.what(); } catch (...) {
    summaryError = "The summary could not be written.";
  }
  if (summaryError.empty()) summaryError = "The summary could not be written.";
  return -1;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* varnolt_summary_bytes() { return reinterpret_cast<const uint8_t*>(summary.data()); }

EMSCRIPTEN_KEEPALIVE const char* varnolt_summary_error() { return summaryError.c_str(); }

}  // extern "C"
