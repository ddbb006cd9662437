// Fuzzes the content interpreter together with the path reader and the
// stitcher: the input is a content stream, drawn on a one-page document
// whose resources hold a form with a matrix and a graphics state with a line
// width. Its operators go to the path reader both as they are read and as a
// list, and the paths of each are stitched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/paths/vector_paths.h"
#include "engine/site/stitch_paths.h"
#include "pdf/content/interpreter.h"

namespace {

const pdf::Document& document() {
  // No cross-reference table: the reader finds the objects by scanning.
  static const auto doc = pdf::Document::open(
      std::string("%PDF-1.7\n"
                  "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                  "4 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 5 5] /Length 31 >>\n"
                  "stream\nq 0.5 w 0 0 m 10 10 l 5 0 l S Q\nendstream\nendobj\n"
                  "trailer << /Root 1 0 R >>\n%%EOF\n"));
  return *doc;
}

struct ReaderSink final : pdf::ContentSink {
  void text(pdf::TextRun) override {}
  void op(pdf::Op op) override {
    reader.add(op);
    ops.push_back(std::move(op));
  }
  bool wantsText() const override { return false; }
  engine::VectorPathReader reader;
  std::vector<pdf::Op> ops;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pdf::Document& doc = document();
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const pdf::Object resources{
      pdf::Dict{{"XObject", pdf::Object(pdf::Dict{{"X1", pdf::Object(pdf::Ref{4, 0})}})},
                {"ExtGState", pdf::Object(pdf::Dict{{"G1", pdf::Object(pdf::Dict{{"LW", pdf::Object(3.0)}})}})}}};
  pdf::FontCache fonts(doc);
  ReaderSink sink;
  try {
    pdf::Interpreter(doc, fonts, sink).runContent(content, resources);
  } catch (const pdf::Error&) { sink.reader.cutShort("limit"); }
  engine::stitchPaths(sink.reader.finish().paths);
  engine::stitchPaths(engine::readVectorPaths(sink.ops, {}, 1 << 16).paths);
  return 0;
}
