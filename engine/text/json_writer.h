// A JSON value built in field order and written the way the page's
// JSON.stringify writes it: keys in insertion order, numbers in JavaScript's
// shortest form (12, 0.1, 1e+21), non-finite numbers as null, no spaces.
// Its own small type, so the WebAssembly build needs no outside headers.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Json {
 public:
  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool v) : kind_(Kind::Bool), bool_(v) {}
  template <typename T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Json(T v) : kind_(Kind::Number), number_(static_cast<double>(v)) {}
  Json(const char* v) : kind_(Kind::String), string_(v) {}
  Json(std::string v) : kind_(Kind::String), string_(std::move(v)) {}
  Json(std::string_view v) : kind_(Kind::String), string_(v) {}

  static Json object();
  static Json array();

  // On an object: the member named key, appended as null when new.
  Json& operator[](std::string_view key);
  // On an array: appends.
  void push_back(Json value);

  std::string write() const;

 private:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  void writeTo(std::string& out) const;

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<std::string> keys_;  // objects: member names, in order
  std::vector<Json> values_;       // arrays: elements; objects: member values
};

inline std::string writeJson(const Json& value) { return value.write(); }

}  // namespace engine
