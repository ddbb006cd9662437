// PDF objects as the reader and the writer hold them.
//
// An Object is a small value: scalars inline, composite values (arrays,
// dictionaries, streams) behind shared pointers so copying an Object is cheap.
// Objects are immutable once built by the parser; the writer builds its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pdf {

struct Ref {
  uint32_t num = 0;
  uint32_t gen = 0;
  friend bool operator==(const Ref&, const Ref&) = default;
  friend auto operator<=>(const Ref&, const Ref&) = default;
};

// A name without its leading slash, #xx escapes already decoded.
struct Name {
  std::string value;
  friend bool operator==(const Name&, const Name&) = default;
};

// A string's bytes, escapes decoded (and decrypted once the document did so).
struct String {
  std::string bytes;
  bool hex = false;  // written as <...>; only the writer cares
  friend bool operator==(const String&, const String&) = default;
};

class Object;
using Array = std::vector<Object>;
class Dict;
struct Stream;

enum class Type { Null, Bool, Int, Real, String, Name, Array, Dict, Stream, Ref };

class Object {
 public:
  Object() = default;
  Object(std::nullptr_t) {}
  Object(bool b) : v_(b) {}
  Object(int i) : v_(int64_t(i)) {}
  Object(int64_t i) : v_(i) {}
  Object(double d) : v_(d) {}
  Object(String s) : v_(std::move(s)) {}
  Object(Name n) : v_(std::move(n)) {}
  Object(Ref r) : v_(r) {}
  Object(Array a);
  Object(Dict d);
  Object(std::shared_ptr<const Array> a) : v_(std::move(a)) {}
  Object(std::shared_ptr<const Dict> d) : v_(std::move(d)) {}
  Object(std::shared_ptr<const Stream> s) : v_(std::move(s)) {}

  static Object name(std::string n) { return Object(Name{std::move(n)}); }
  static Object string(std::string bytes) { return Object(String{std::move(bytes), false}); }

  Type type() const { return Type(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInt() const { return type() == Type::Int; }
  bool isReal() const { return type() == Type::Real; }
  bool isNumber() const { return isInt() || isReal(); }
  bool isString() const { return type() == Type::String; }
  bool isName() const { return type() == Type::Name; }
  bool isName(std::string_view n) const { return isName() && std::get<Name>(v_).value == n; }
  bool isArray() const { return type() == Type::Array; }
  bool isDict() const { return type() == Type::Dict; }
  bool isStream() const { return type() == Type::Stream; }
  bool isRef() const { return type() == Type::Ref; }

  // Lenient accessors: a value of the wrong type gives the fallback, so that
  // damaged files degrade instead of failing.
  bool asBool(bool fallback = false) const;
  int64_t asInt(int64_t fallback = 0) const;   // reals are truncated
  double asNumber(double fallback = 0) const;  // ints widen
  const std::string& asName() const;           // "" when not a name
  const std::string& asString() const;         // bytes; "" when not a string
  Ref asRef() const { return isRef() ? std::get<Ref>(v_) : Ref{}; }
  const Array& asArray() const;    // empty when not an array
  const Dict& asDict() const;      // a stream gives its dictionary
  const Stream* asStream() const;  // nullptr when not a stream

  std::shared_ptr<const Array> arrayPtr() const;
  std::shared_ptr<const Dict> dictPtr() const;
  std::shared_ptr<const Stream> streamPtr() const;

  friend bool operator==(const Object& a, const Object& b);

 private:
  std::variant<std::monostate, bool, int64_t, double, String, Name, std::shared_ptr<const Array>,
               std::shared_ptr<const Dict>, std::shared_ptr<const Stream>, Ref>
      v_;
};

// Dictionary in file order. Look-ups are linear: PDF dictionaries are small,
// and order matters to the writer and to tests. A copy built key by key with
// set() is quadratic in the keys, which a hostile file can have millions of:
// build large ones with fromEntries().
class Dict {
 public:
  using Entry = std::pair<std::string, Object>;
  Dict() = default;
  Dict(std::initializer_list<Entry> entries) : entries_(entries) {}
  // Entries whose keys are already unique, in file order.
  static Dict fromUnique(std::vector<Entry> entries) {
    Dict d;
    d.entries_ = std::move(entries);
    return d;
  }
  // Entries in order, keys possibly repeated: a repeated key keeps its first
  // place and takes its last value, exactly as set() called for each entry
  // in turn would leave it, in time linear in the entries.
  static Dict fromEntries(std::vector<Entry> entries);

  // The value for key, or a null object. A later duplicate key wins, as in
  // most readers.
  const Object& get(std::string_view key) const;
  bool has(std::string_view key) const;
  void set(std::string key, Object value);  // replaces or appends
  void erase(std::string_view key);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const Dict&, const Dict&) = default;

 private:
  std::vector<Entry> entries_;
};

// A stream as stored in the file: its dictionary and its raw (still encoded,
// still encrypted) bytes. `self` is the indirect object that holds it, which
// decryption needs; {0,0} for streams with no object of their own.
struct Stream {
  Dict dict;
  std::string raw;
  Ref self;
  friend bool operator==(const Stream&, const Stream&) = default;
};

const Object& nullObject();

}  // namespace pdf
