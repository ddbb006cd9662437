/*
 * Serializes an ordered_json value in JSON.stringify's form by a recursive walk. writeJson starts
 * writeTo on an empty string. writeTo switches on the value's type and recurses into array
 * elements and object members in their stored order. Every string and key passes through
 * writeString, which escapes one code point at a time in writeChar.
 */
#include "engine/text/json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

void writeChar(std::string& out, char32_t c) {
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
      } else if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        // Code points from 0x80 up are written back as UTF-8 bytes, unescaped.
        appendUtf8(out, c);
      }
  }
}

void writeString(std::string& out, const std::string& s) {
  out += '"';
  // Pure ASCII skips the UTF-32 conversion, since each byte is already one code point.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (char c : s) writeChar(out, static_cast<unsigned char>(c));
  } else {
    // Through UTF-32 so that bytes that are not UTF-8 become U+FFFD.
    for (char32_t c : toUtf32(s)) writeChar(out, c);
  }
  out += '"';
}

void writeTo(std::string& out, const Json& v) {
  using T = Json::value_t;
  switch (v.type()) {
    case T::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case T::number_integer: out += std::to_string(v.get<int64_t>()); break;
    case T::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
    case T::number_float: {
      // For example, 3.0 writes 3, while 0.5 and 1e21 go to jsNumber; NaN or an infinity fails the
      // first test and becomes null.
      double d = v.get<double>();
      // A whole number below 2^53 is its own shortest form; most of the
      // record's numbers are, and jsNumber searches for the shortest.
      if (std::fabs(d) < 9007199254740992.0 && d == std::trunc(d)) out += std::to_string(static_cast<int64_t>(d));
      else out += std::isfinite(d) ? jsNumber(d) : "null";
      break;
    }
    case T::string: writeString(out, v.get_ref<const std::string&>()); break;
    case T::array: {
      out += '[';
      bool first = true;
      for (const Json& e : v) {
        // A comma goes before every element but the first, so an empty array writes [].
        if (!first) out += ',';
        first = false;
        writeTo(out, e);
      }
      out += ']';
      break;
    }
    case T::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        writeString(out, it.key());
        out += ':';
        writeTo(out, it.value());
      }
      out += '}';
      break;
    }
    default: out += "null"; break;  // null, and binary, which JSON text has not
  }
}

}  // namespace

std::string writeJson(const Json& value) {
  std::string out;
  writeTo(out, value);
  return out;
}

}  // namespace engine
