// Fonts loaded once per document: plan sets repeat the same few fonts on
// every sheet, and loading one (parsing its program and CMaps) costs far more
// than interpreting the text that uses it.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "pdf/document/document.h"
#include "pdf/fonts/font.h"

namespace pdf {

class FontCache {
 public:
  explicit FontCache(const Document& doc) : doc_(doc) {}

  // The font of a /Font resource entry, a reference or a direct dictionary;
  // null when it cannot be loaded (a failure is remembered too). Only resource
  // limits throw.
  std::shared_ptr<const Font> get(const Object& entry);

  const Document& document() const { return doc_; }

 private:
  std::shared_ptr<const Font> load(const Object& dict);

  struct Direct {
    std::shared_ptr<const Dict> dict;  // held so that its address stays unique
    std::shared_ptr<const Font> font;
  };

  const Document& doc_;
  std::map<Ref, std::shared_ptr<const Font>> byRef_;
  std::unordered_map<const Dict*, Direct> direct_;
};

}  // namespace pdf
