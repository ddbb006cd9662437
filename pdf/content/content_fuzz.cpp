// Fuzzes the content interpreter: the input is a content stream, drawn on a
// one-page document both with empty resources and with a standard font (so
// that the text operators do their work), collecting runs and operators.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/content/interpreter.h"

namespace {

const pdf::Document& document() {
  // No cross-reference table: the reader finds the objects by scanning.
  static const auto doc =
      pdf::Document::open(std::string("%PDF-1.7\n"
                                      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                                      "4 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
                                      "trailer << /Root 1 0 R >>\n%%EOF\n"));
  return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pdf::Document& doc = document();
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const pdf::Object empty{pdf::Dict{}};
  const pdf::Object withFont{pdf::Dict{{"Font", pdf::Object(pdf::Dict{{"F1", pdf::Object(pdf::Ref{4, 0})}})}}};
  for (const pdf::Object* resources : {&empty, &withFont}) {
    pdf::FontCache fonts(doc);
    std::vector<pdf::TextRun> runs;
    std::vector<pdf::Op> ops;
    try {
      pdf::Interpreter(doc, fonts, &runs, &ops).runContent(content, *resources);
    } catch (const pdf::Error&) {
      // resource limits
    }
  }
  return 0;
}
