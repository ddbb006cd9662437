// The page's own files (fonts and brand mark) in the engine module: the
// worker fetches them and hands each one over, or the reason it could not;
// the deliverable writers then read them from here instead of from disk.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/markup/fonts.h"

namespace {

struct HandedOver {
  std::string bytes;
  std::string error;  // set when the page could not fetch the file
};

std::map<std::string, HandedOver, std::less<>>& handedOver() {
  static std::map<std::string, HandedOver, std::less<>> files;
  return files;
}

std::string fromPage(std::string_view path) {
  auto& files = handedOver();
  auto it = files.find(path);
  if (it == files.end())
    throw std::runtime_error("Could not load " + std::string(path) + ": the page did not supply it.");
  if (!it->second.error.empty()) throw std::runtime_error(it->second.error);
  return it->second.bytes;
}

}  // namespace

extern "C" {

// Hands over the page file `path` (NUL-terminated): its bytes data[0, size),
// copied, or, when `error` is not empty, the user-facing reason it could not
// be fetched. A file handed over again replaces the old one and the next run
// loads the files afresh.
EMSCRIPTEN_KEEPALIVE void varnolt_put_asset(const char* path, const uint8_t* data, size_t size, const char* error) {
  HandedOver file;
  if (error && *error) {
    file.error = error;
  } else {
    file.bytes.assign(reinterpret_cast<const char*>(data), size);
  }
  handedOver()[path] = std::move(file);
  engine::setAssetFetcher(fromPage);
}

}  // extern "C"
