// A document held in memory for the font tests: numbered objects, streams
// stored already decoded.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "pdf/document/document.h"

namespace pdf::testing {

// In-memory Document with objects numbered from 1 in the order added, all at generation 0, and no
// pages, trailer or catalog.
class TestDocument : public Document {
 public:
  Ref add(Object obj) {
    // Numbers follow the map's size and nothing removes entries, so add hands out 1, 2, 3 ... and
    // never repeats one.
    Ref ref{uint32_t(objects_.size() + 1), 0};
    objects_[ref.num] = std::move(obj);
    return ref;
  }

  int pageCount() const override { return 0; }
  // Any page request throws, in keeping with a page count of 0.
  const PageInfo& page(int) const override { throw std::out_of_range("no pages"); }
  bool encrypted() const override { return false; }
  bool repaired() const override { return false; }
  const Dict& trailer() const override { return empty_; }
  const Dict& catalog() const override { return empty_; }
  Dict info() const override { return {}; }
  Object object(Ref ref) const override {
    auto it = objects_.find(ref.num);
    // An unknown number gives a default Object, and the generation is not compared.
    return it == objects_.end() ? Object() : it->second;
  }
  Object resolve(const Object& obj) const override {
    Object cur = obj;
    // Follows at most 64 references; a cycle or a longer chain gives a default Object instead of
    // looping.
    for (int i = 0; i < 64 && cur.isRef(); ++i) cur = object(cur.asRef());
    return cur.isRef() ? Object() : cur;
  }
  // Streams are stored already decoded, so the raw bytes are the result.
  std::string decodeStream(const Stream& stream) const override { return stream.raw; }
  std::string_view bytes() const override { return {}; }

 private:
  std::map<uint32_t, Object> objects_;
  Dict empty_;
};

inline Object stream(std::string data, Dict dict = {}) {
  return Object(std::make_shared<const Stream>(Stream{std::move(dict), std::move(data), {}}));
}

inline Object name(const char* n) { return Object::name(n); }

}  // namespace pdf::testing
