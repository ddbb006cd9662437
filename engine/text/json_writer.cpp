/*
 * Implements a small JSON value: an object keeps member names and values in parallel keys_ and
 * values_ vectors in insertion order, and an array keeps its elements in values_. write renders
 * the tree recursively through writeTo, escaping keys and strings in writeString.
 */
#include "engine/text/json_writer.h"

#include <cmath>
#include <cstdio>

#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

void writeString(std::string& out, const std::string& s) {
  out += '"';
  // Through UTF-32 so that bytes that are not UTF-8 become U+FFFD.
  for (char32_t c : toUtf32(s)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          // Every code point from 0x20 up, ASCII included, goes through appendUtf8 unescaped.
          appendUtf8(out, c);
        }
    }
  }
  out += '"';
}

}  // namespace

Json Json::object() {
  Json j;
  j.kind_ = Kind::Object;
  return j;
}

Json Json::array() {
  Json j;
  j.kind_ = Kind::Array;
  return j;
}

Json& Json::operator[](std::string_view key) {
  // Indexing a non-object first replaces it with an empty object, discarding what it held. The
  // linear search returns an existing key's slot, so keys never repeat.
  if (kind_ != Kind::Object) *this = object();
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return values_[i];
  keys_.emplace_back(key);
  values_.emplace_back();
  // The returned reference points into values_ and is invalidated by a later insertion that
  // reallocates it.
  return values_.back();
}

void Json::push_back(Json value) {
  if (kind_ != Kind::Array) *this = array();
  values_.push_back(std::move(value));
}

std::string Json::write() const {
  std::string out;
  writeTo(out);
  return out;
}

void Json::writeTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += bool_ ? "true" : "false"; break;
    // Every number goes through jsNumber, so 3.0 writes 3; NaN and infinities write null.
    case Kind::Number: out += std::isfinite(number_) ? jsNumber(number_) : "null"; break;
    case Kind::String: writeString(out, string_); break;
    case Kind::Array:
      out += '[';
      for (size_t i = 0; i < values_.size(); ++i) {
        if (i) out += ',';
        values_[i].writeTo(out);
      }
      out += ']';
      break;
    case Kind::Object:
      out += '{';
      for (size_t i = 0; i < keys_.size(); ++i) {
        if (i) out += ',';
        writeString(out, keys_[i]);
        out += ':';
        values_[i].writeTo(out);
      }
      out += '}';
      break;
  }
}

}  // namespace engine
