// The document reader's C functions in the engine module: open a PDF from its
// bytes and tell its page count, or why it cannot be read.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "pdf/document/document.h"
#include "pdf/object/error.h"

namespace {

std::string lastError;

}  // namespace

extern "C" {

// The page count of the PDF in data[0, size), or -1 when it cannot be opened;
// varnolt_last_error() then holds the user-facing reason.
EMSCRIPTEN_KEEPALIVE int varnolt_page_count(const uint8_t* data, size_t size) {
  lastError.clear();
  try {
    return pdf::Document::open(data, size)->pageCount();
  } catch (const pdf::Error& e) { lastError = e.what(); } catch (const std::bad_alloc&) {
    lastError = pdf::messageFor(pdf::ErrorKind::TooLarge);
  } catch (const std::exception&) { lastError = pdf::messageFor(pdf::ErrorKind::Damaged); }
  return -1;
}

// The reason the last call failed, empty after a success. Owned by the module.
EMSCRIPTEN_KEEPALIVE const char* varnolt_last_error() { return lastError.c_str(); }

}  // extern "C"
