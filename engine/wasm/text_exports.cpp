// Text extraction in the engine module: every text run of a document.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "pdf/content/font_cache.h"
#include "pdf/content/page_content.h"
#include "pdf/document/document.h"
#include "pdf/object/error.h"

namespace {

std::string result;

void appendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  out += '"';
}

void appendNumber(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v == 0 ? 0.0 : v);
  out += buf;
}

// A page past a bound of reading is given empty, with a note naming it, and
// the others are read.
std::string runsJson(const pdf::Document& doc) {
  std::string out = "{\"pages\":[";
  std::vector<std::string> notes;
  pdf::FontCache fonts(doc);
  for (int p = 0; p < doc.pageCount(); ++p) {
    if (p) out += ',';
    out += '[';
    std::optional<pdf::PageContent> page;
    try {
      page.emplace(doc, p, fonts);
    } catch (...) {
      notes.push_back(pdf::unreadPageNote(p, pdf::unreadPageReason()));
      out += ']';
      continue;
    }
    bool first = true;
    for (const pdf::TextRun& run : page->textRuns()) {
      if (!first) out += ',';
      first = false;
      out += "{\"text\":";
      appendJsonString(out, run.text);
      out += ",\"matrix\":[";
      for (int i = 0; i < 6; ++i) {
        if (i) out += ',';
        appendNumber(out, run.matrix[i]);
      }
      out += "],\"width\":";
      appendNumber(out, run.width);
      out += ",\"height\":";
      appendNumber(out, run.height);
      out += '}';
    }
    out += ']';
  }
  out += "],\"notes\":[";
  for (size_t i = 0; i < notes.size(); ++i) {
    if (i) out += ',';
    appendJsonString(out, notes[i]);
  }
  out += "]}";
  return out;
}

}  // namespace

extern "C" {

// The text runs of the PDF in data[0, size) as JSON, page by page:
// {"pages":[[{"text","matrix":[a,b,c,d,e,f],"width","height"},...],...],
//  "notes":["Page 2 was not read: …."]} (a page past a bound of reading is
// empty and named in notes), or {"error": user-facing reason}. Owned by the
// module until the next call.
EMSCRIPTEN_KEEPALIVE const char* varnolt_text_runs(const uint8_t* data, size_t size) {
  std::string error;
  try {
    result = runsJson(*pdf::Document::open(data, size));
    return result.c_str();
  } catch (const pdf::Error& e) { error = e.what(); } catch (const std::bad_alloc&) {
    error = pdf::messageFor(pdf::ErrorKind::TooLarge);
  } catch (const std::exception&) { error = pdf::messageFor(pdf::ErrorKind::Damaged); }
  result = "{\"error\":";
  appendJsonString(result, error);
  result += '}';
  return result.c_str();
}

}  // extern "C"
