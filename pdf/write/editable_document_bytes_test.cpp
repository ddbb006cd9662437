// The writer edits a file over bytes it shares with their other readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pdf/write/content_builder.h"
#include "pdf/write/editable_document.h"

namespace pdf {
namespace {

std::string onePageFile() {
  FileWriter w;
  Ref pages = w.reserve();
  Ref content = w.addStream(Dict{}, "0 0 1 rg 10 10 50 50 re f\n", Compression::None);
  Ref page = w.add(Dict{{"Type", Object::name("Page")}, {"Parent", Object(pages)}, {"Contents", Object(content)}});
  w.set(pages, Dict{{"Type", Object::name("Pages")},
                    {"Kids", Object(Array{Object(page)})},
                    {"Count", Object(1)},
                    {"MediaBox", Object(Array{Object(0), Object(0), Object(200), Object(100)})}});
  return w.save(w.add(Dict{{"Type", Object::name("Catalog")}, {"Pages", Object(pages)}}));
}

TEST(EditableDocumentBytes, ReadsSharedBytesInPlaceForAsLongAsItEdits) {
  auto bytes = std::make_shared<const std::string>(onePageFile());
  const char* data = bytes->data();
  auto doc = EditableDocument::open(bytes);
  bytes.reset();  // the document keeps them alive
  EXPECT_EQ(doc->source().bytes().data(), data);

  ContentBuilder cb;
  cb.fillColor({1, 0, 0}).rect(20, 20, 5, 5).fill();
  doc->page(0).appendContent(cb.take());
  std::string out = doc->save();
  doc.reset();
  auto saved = Document::open(out);
  ASSERT_EQ(saved->pageCount(), 1);
  EXPECT_EQ(saved->page(0).mediaBox, (Rect{0, 0, 200, 100}));
  // The page's own content, written from the source's bytes as they stand.
  EXPECT_NE(out.find("stream\n0 0 1 rg 10 10 50 50 re f\n\nendstream"), std::string::npos);

  // No bytes at all read as an empty file.
  try {
    EditableDocument::open(SharedBytes());
    ADD_FAILURE() << "opened";
  } catch (const Error& e) { EXPECT_EQ(e.kind(), ErrorKind::NotPdf); }
}

}  // namespace
}  // namespace pdf
