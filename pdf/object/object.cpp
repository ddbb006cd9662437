/*
 * Implements the accessors, equality and dictionary operations of Object and Dict. An accessor of
 * the wrong type returns a reference to a static empty value or to the null object, so look-ups
 * can be chained on damaged data. Arrays and dictionaries are moved into shared const storage when
 * an Object is built from them.
 */
#include "pdf/object/object.h"

#include <unordered_map>

namespace pdf {

namespace {
const std::string kEmptyString;
const Array kEmptyArray;
const Dict kEmptyDict;
}  // namespace

const Object& nullObject() {
  static const Object null;
  return null;
}

// The container is moved into a new const block that every copy of the Object then shares.
Object::Object(Array a) : v_(std::make_shared<const Array>(std::move(a))) {}
Object::Object(Dict d) : v_(std::make_shared<const Dict>(std::move(d))) {}

bool Object::asBool(bool fallback) const { return isBool() ? std::get<bool>(v_) : fallback; }

int64_t Object::asInt(int64_t fallback) const {
  if (isInt()) return std::get<int64_t>(v_);
  if (isReal()) {
    double d = std::get<double>(v_);
    // NaN (d != d) or a value beyond about ±9.2e18, just inside the int64 range, gives the
    // fallback, as converting it would be undefined; others truncate toward zero, 2.9 to 2 and
    // -2.9 to -2.
    if (d != d || d > 9.2e18 || d < -9.2e18) return fallback;
    return int64_t(d);
  }
  return fallback;
}

double Object::asNumber(double fallback) const {
  if (isReal()) return std::get<double>(v_);
  if (isInt()) return double(std::get<int64_t>(v_));
  return fallback;
}

const std::string& Object::asName() const { return isName() ? std::get<Name>(v_).value : kEmptyString; }

const std::string& Object::asString() const { return isString() ? std::get<String>(v_).bytes : kEmptyString; }

const Array& Object::asArray() const { return isArray() ? *std::get<std::shared_ptr<const Array>>(v_) : kEmptyArray; }

const Dict& Object::asDict() const {
  if (isDict()) return *std::get<std::shared_ptr<const Dict>>(v_);
  if (isStream()) return std::get<std::shared_ptr<const Stream>>(v_)->dict;
  return kEmptyDict;
}

const Stream* Object::asStream() const {
  return isStream() ? std::get<std::shared_ptr<const Stream>>(v_).get() : nullptr;
}

std::shared_ptr<const Array> Object::arrayPtr() const {
  return isArray() ? std::get<std::shared_ptr<const Array>>(v_) : nullptr;
}
std::shared_ptr<const Dict> Object::dictPtr() const {
  return isDict() ? std::get<std::shared_ptr<const Dict>>(v_) : nullptr;
}
std::shared_ptr<const Stream> Object::streamPtr() const {
  return isStream() ? std::get<std::shared_ptr<const Stream>>(v_) : nullptr;
}

// Composites compare what they point to, so equal contents built apart compare equal; other types
// compare the variant directly.
bool operator==(const Object& a, const Object& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Array: return a.asArray() == b.asArray();
    case Type::Dict: return a.asDict() == b.asDict();
    case Type::Stream: return *a.asStream() == *b.asStream();
    default: return a.v_ == b.v_;
  }
}

const Object& Dict::get(std::string_view key) const {
  // Searched from the back, so if entries_ holds a repeated key, as the initializer-list
  // constructor or fromUnique can leave it, the last one wins.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->first == key) return it->second;
  return nullObject();
}

bool Dict::has(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return true;
  return false;
}

void Dict::set(std::string key, Object value) {
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(value));
}

Dict Dict::fromEntries(std::vector<Entry> entries) {
  // Below this size the search set() does is cheaper than hashing.
  constexpr size_t kHashFrom = 16;
  Dict d;
  // With fewer than 16 entries the quadratic search set() does stays short.
  if (entries.size() < kHashFrom) {
    for (Entry& e : entries) d.set(std::move(e.first), std::move(e.second));
    return d;
  }
  // The views point into `entries`, which is neither resized nor has a key
  // moved until the map is gone.
  std::vector<bool> repeated(entries.size());
  {
    std::unordered_map<std::string_view, size_t> firstAt;
    firstAt.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      // A repeated key moves its value into the first occurrence: [A:1, B:3, A:2] leaves slot 0
      // holding 2 and marks slot 2 as repeated.
      auto [it, fresh] = firstAt.try_emplace(entries[i].first, i);
      if (!fresh) {
        entries[it->second].second = std::move(entries[i].second);
        repeated[i] = true;
      }
    }
  }
  // Stable compaction in place, done only after the map is gone, because moving keys would
  // invalidate its views.
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!repeated[i]) {
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
  entries.resize(kept);
  d.entries_ = std::move(entries);
  return d;
}

void Dict::erase(std::string_view key) {
  // Removes every entry with this key, repeats included.
  std::erase_if(entries_, [&](const Entry& e) { return e.first == key; });
}

}  // namespace pdf
