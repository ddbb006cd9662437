/*
 * Turns an Object tree into PDF syntax text. appendObject switches on the object's type and
 * recurses into arrays and dictionaries. It hands names to appendName, strings to appendString and
 * reals to formatReal, so every byte it writes is printable ASCII. serialize wraps appendObject
 * into a fresh string, and a stream met anywhere in the tree throws instead of being written.
 */
#include "pdf/write/serialize.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace pdf {

namespace {

// Whitespace is not listed here because appendName already escapes every byte below 0x21; '#' is
// listed so a literal hash in a name is never read back as the start of an escape.
bool isDelimiter(unsigned char c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
    case '#': return true;
  }
  return false;
}

// Two uppercase hex digits, high nibble first; for example 0xE9 gives "E9".
void appendHexByte(std::string& out, unsigned char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += kDigits[c >> 4];
  out += kDigits[c & 15];
}

// Always three octal digits, for example 0xFF gives \377 and 0x01 gives \001, so a digit byte that
// follows is never absorbed into the escape.
void appendOctal(std::string& out, unsigned char c) {
  out += '\\';
  out += char('0' + ((c >> 6) & 7));
  out += char('0' + ((c >> 3) & 7));
  out += char('0' + (c & 7));
}

}  // namespace

// Prints with snprintf in fixed notation and then trims. For example 0.9996 at 3 decimals prints
// "1.000" and trims to "1", and -1e-9 at 5 prints "-0.00000", trims to "-0" and becomes "0". The
// decimals are clamped to 0..10.
std::string formatReal(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  if (decimals < 0) decimals = 0;
  if (decimals > 10) decimals = 10;
  // The largest finite double prints about 309 integer digits, so with a sign, a point and at most
  // 10 decimals it fits in 400 bytes.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s(buf);
  // Trailing zeros are stripped only after a decimal point; without this check "100" would lose
  // its zeros.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// An empty name gives a lone "/". Space, NUL and other control bytes fall under c < 0x21 and
// become #20, #00 and so on.
void appendName(std::string& out, std::string_view name) {
  out += '/';
  for (unsigned char c : name) {
    if (c < 0x21 || c > 0x7E || isDelimiter(c)) {
      out += '#';
      appendHexByte(out, c);
    } else {
      out += char(c);
    }
  }
}

// Parentheses are always escaped, balanced or not, so no count of nesting is needed. A hex string
// is written with uppercase digits and no spacing.
void appendString(std::string& out, const String& s) {
  if (s.hex) {
    out += '<';
    for (unsigned char c : s.bytes) appendHexByte(out, c);
    out += '>';
    return;
  }
  out += '(';
  for (unsigned char c : s.bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Any byte not covered by a named escape goes to octal if it is a control byte or
        // non-ASCII, so the output stays plain ASCII.
        if (c < 0x20 || c > 0x7E) appendOctal(out, c);
        else out += char(c);
    }
  }
  out += ')';
}

void appendObject(std::string& out, const Object& obj) {
  switch (obj.type()) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += obj.asBool() ? "true" : "false"; break;
    case Type::Int: out += std::to_string(obj.asInt()); break;
    case Type::Real: out += formatReal(obj.asNumber()); break;
    case Type::String: {
      String s{obj.asString(), false};
      // The accessor gives the bytes only; keep the hex form the object asked for.
      if (obj == Object(String{s.bytes, true})) s.hex = true;
      appendString(out, s);
      break;
    }
    case Type::Name: appendName(out, obj.asName()); break;
    case Type::Array: {
      out += '[';
      bool first = true;
      // Items are separated by single spaces with none at either end, giving, for example, [1 0 R
      // 12 2 R].
      for (const Object& item : obj.asArray()) {
        if (!first) out += ' ';
        first = false;
        appendObject(out, item);
      }
      out += ']';
      break;
    }
    case Type::Dict: {
      out += "<<";
      // No separator is written between entries; each key begins with '/', which already ends the
      // previous value, for example /Type /Page/Kids [...].
      for (const auto& [key, value] : obj.asDict()) {
        appendName(out, key);
        out += ' ';
        appendObject(out, value);
      }
      out += ">>";
      break;
    }
    case Type::Stream: throw std::invalid_argument("a stream can only be written as an indirect object");
    // Written as "num gen R", for example 12 2 R.
    case Type::Ref: {
      Ref r = obj.asRef();
      out += std::to_string(r.num);
      out += ' ';
      out += std::to_string(r.gen);
      out += " R";
      break;
    }
  }
}

std::string serialize(const Object& obj) {
  std::string out;
  appendObject(out, obj);
  return out;
}

}  // namespace pdf
