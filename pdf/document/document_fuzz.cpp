// libFuzzer entry: open a document, walk its pages and decode their content.
#include <cstddef>
#include <cstdint>

#include "pdf/document/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto doc = pdf::Document::open(data, size);
    // Both shapes of /Contents are decoded: a single stream directly, and each element of an array
    // after resolving its reference.
    for (int i = 0; i < doc->pageCount(); ++i) {
      const pdf::PageInfo& page = doc->page(i);
      pdf::Object contents = doc->get(page.dict.asDict(), "Contents");
      if (const pdf::Stream* s = contents.asStream()) doc->decodeStream(*s);
      for (const pdf::Object& part : contents.asArray())
        if (const pdf::Stream* s = doc->resolve(part).asStream()) doc->decodeStream(*s);
    }
    // info() is called only to force it to be read; its result is dropped.
    doc->info();
  } catch (const pdf::Error&) {}
  return 0;
}
