/*
 * Turns a glyph name into UTF-8 text. appendGlyphText keeps only the part before the first period
 * and splits the rest at underscores. It hands each component to appendComponent, which tries
 * kGlyphList, then kDingbatGlyphList when asked, then the uniXXXX form (one or more groups of four
 * hex digits), and finally the u form with four to six hex digits. Ligature components are
 * gathered in a scratch string and copied out only when every one of them resolves, so a failing
 * name leaves the output as it was.
 */
#include "pdf/fonts/glyph_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pdf/fonts/unicode_text.h"

namespace pdf {
namespace {

struct GlyphListEntry {
  const char* name;
  const char* text;
};

#include "pdf/fonts/glyph_list_data.inc"

// Both letter cases count; -1 marks any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hex digits to a value; false when any is not a hex digit.
bool parseHex(std::string_view s, uint32_t& value) {
  // An empty string gives true with value 0. Callers pass at most six digits, so the shifts stay
  // within 32 bits.
  value = 0;
  for (char c : s) {
    int h = hexValue(c);
    if (h < 0) return false;
    value = value << 4 | uint32_t(h);
  }
  return true;
}

// Code points UTF-8 can carry: at most U+10FFFF and outside the surrogates U+D800..U+DFFF, which
// appendUtf8 would silently drop, so "uniD800" is refused instead of appending nothing and
// succeeding.
bool usable(uint32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

template <size_t N>
const char* findName(const GlyphListEntry (&list)[N], std::string_view name) {
  // Binary search: both lists must be sorted by name in the byte order of string_view's operator<.
  const GlyphListEntry* it = std::lower_bound(
      list, list + N, name, [](const GlyphListEntry& e, std::string_view n) { return std::string_view(e.name) < n; });
  // lower_bound yields the first entry not less than the name, which may be a longer name that
  // merely starts with it; the equality check turns that into a miss.
  return it != list + N && name == it->name ? it->text : nullptr;
}

// One component of a name, without suffix or underscores.
bool appendComponent(std::string_view name, std::string& out, bool dingbats) {
  if (name.empty()) return false;
  const char* text = findName(kGlyphList, name);
  if (!text && dingbats) text = findName(kDingbatGlyphList, name);
  if (text) {
    out += text;
    return true;
  }
  // For example, "uni00410042" is two groups, giving "A" then "B", while "uni004" fails the length
  // test. The groups are built locally, so a bad later group appends nothing.
  if (name.size() >= 7 && name.substr(0, 3) == "uni" && (name.size() - 3) % 4 == 0) {
    std::string text;
    for (size_t i = 3; i < name.size(); i += 4) {
      uint32_t cp;
      if (!parseHex(name.substr(i, 4), cp) || !usable(cp)) return false;
      appendUtf8(text, cp);
    }
    out += text;
    return true;
  }
  // For example, "u1F600" gives U+1F600, while "u110000" parses but lies past U+10FFFF. List names
  // are tried first, so a listed name starting with u is never read as hex.
  if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u') {
    uint32_t cp;
    if (parseHex(name.substr(1), cp) && usable(cp)) {
      appendUtf8(out, cp);
      return true;
    }
  }
  return false;
}

}  // namespace

bool appendGlyphText(std::string_view name, std::string& out, bool dingbats) {
  size_t dot = name.find('.');
  // ".notdef" becomes empty here and so means nothing.
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.find('_') == std::string_view::npos) return appendComponent(name, out, dingbats);
  // A ligature: every component has to mean something.
  std::string text;
  size_t start = 0;
  // After a trailing underscore, start equals the size and the last component is empty, which
  // fails; "f__i" fails the same way on its empty middle. The loop ends once start passes the
  // size.
  while (start <= name.size()) {
    size_t end = std::min(name.find('_', start), name.size());
    if (!appendComponent(name.substr(start, end - start), text, dingbats)) return false;
    start = end + 1;
  }
  out += text;
  return true;
}

}  // namespace pdf
