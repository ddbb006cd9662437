// The takeoff job's C function in the engine module: the worker hands over a
// plan set's bytes and gets every message of the job back, as it is posted,
// through the module's `onTakeoffMessage` callback.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/takeoff/takeoff.h"
#include "engine/text/json.h"
#include "pdf/object/error.h"

// Calls Module.onTakeoffMessage(json, overlay) at once, so that progress reaches
// the page while the job runs. `overlay` is a copy out of the heap with a
// buffer of its own (empty except for `done`), which the caller may transfer.
EM_JS(void, varnolt_post_takeoff_message,
      (const char* json, size_t jsonSize, const uint8_t* overlay, size_t overlaySize),
      { Module['onTakeoffMessage'](UTF8ToString(json, jsonSize), HEAPU8.slice(overlay, overlay + overlaySize)); });

namespace {

void post(const std::string& json, const std::string& overlay) {
  varnolt_post_takeoff_message(json.c_str(), json.size(), reinterpret_cast<const uint8_t*>(overlay.data()),
                               overlay.size());
}

}  // namespace

extern "C" {

// Runs the takeoff job on the plan set in data[0, size), named fileName, with
// the plan-set name `name` (empty: derived by the engine). Takes over `data`,
// which must come from malloc, and frees it as soon as the job has its own
// copy; the strings stay the caller's. Every message goes to onTakeoffMessage
// before this returns.
EMSCRIPTEN_KEEPALIVE void varnolt_takeoff(uint8_t* data, size_t size, const char* fileName, const char* name) {
  engine::TakeoffRequest request;
  request.name = name;
  try {
    request.file =
        engine::TakeoffFile{fileName, std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size)};
  } catch (const std::bad_alloc&) {
    std::free(data);
    engine::Json error = engine::Json::object();
    error["type"] = "error";
    error["message"] = pdf::messageFor(pdf::ErrorKind::TooLarge);
    post(engine::writeJson(error), {});
    return;
  }
  std::free(data);
  engine::handleTakeoffMessage(request, [](const std::string& json, std::string overlay) { post(json, overlay); });
}

}  // extern "C"
