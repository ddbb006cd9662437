#include "engine/text/regex.h"

#include <boost/regex.hpp>
#include <stdexcept>

#include "engine/text/text.h"

static_assert(sizeof(wchar_t) == 4, "patterns are matched over UTF-32 code points in wchar_t");

namespace engine {

namespace {

// Character classes limited to ASCII, except that every JavaScript white-space
// character belongs to the classes the space belongs to; case folding is ASCII
// only, as for the engine's upper-cased texts.
struct JsTraits : boost::cpp_regex_traits<wchar_t> {
  using Base = boost::cpp_regex_traits<wchar_t>;
  static wchar_t lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }
  static wchar_t upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }
  bool isctype(wchar_t c, char_class_type f) const {
    if (c >= 0 && c < 0x80) return Base::isctype(c, f);
    if (isSpace(static_cast<char32_t>(c))) return Base::isctype(L' ', f);
    return false;
  }
  wchar_t translate(wchar_t c) const { return c; }
  wchar_t translate(wchar_t c, bool icase) const { return icase ? lower(c) : c; }
  wchar_t translate_nocase(wchar_t c) const { return lower(c); }
  wchar_t tolower(wchar_t c) const { return lower(c); }
  wchar_t toupper(wchar_t c) const { return upper(c); }
};

using WRegex = boost::basic_regex<wchar_t, JsTraits>;
using WIter = std::wstring::const_iterator;
using WMatch = boost::match_results<WIter>;

std::wstring wide(std::string_view utf8) {
  std::u32string s = toUtf32(utf8);
  return std::wstring(s.begin(), s.end());
}

std::string narrow(WIter b, WIter e) {
  std::string out;
  for (auto it = b; it != e; ++it) appendUtf8(out, static_cast<char32_t>(*it));
  return out;
}

RegexMatch convert(const WMatch& m, WIter begin) {
  RegexMatch r;
  r.index = static_cast<size_t>(m[0].first - begin);
  r.text = narrow(m[0].first, m[0].second);
  for (size_t i = 1; i < m.size(); ++i) {
    if (m[i].matched) {
      r.groups.emplace_back(narrow(m[i].first, m[i].second));
    } else {
      r.groups.emplace_back(std::nullopt);
    }
  }
  return r;
}

// Calls found(match) for every non-overlapping match from left to right;
// after an empty match the next one starts one character further on, as in
// JavaScript. The matcher keeps its backtracking on the heap and gives up
// (std::runtime_error) past a bound on the work for one search; that ends
// the walk with the matches found before.
template <class Found>
void eachMatch(const WRegex& re, const std::wstring& w, Found&& found) {
  WIter at = w.cbegin();
  const WIter end = w.cend();
  WMatch m;
  while (at <= end) {
    try {
      // Searching from `at` with the whole text as base: ^, \b and lookbehind
      // see the characters before `at`.
      if (!boost::regex_search(at, end, m, re, boost::match_default, w.cbegin())) return;
    } catch (const std::runtime_error&) { return; }
    found(m);
    if (m[0].second == m[0].first) {
      if (m[0].second == end) return;
      at = m[0].second + 1;
    } else {
      at = m[0].second;
    }
  }
}

}  // namespace

struct Regex::Impl {
  WRegex re;
};

const std::string& RegexMatch::group(size_t i) const {
  static const std::string empty;
  if (i == 0) return text;
  if (i > groups.size() || !groups[i - 1]) return empty;
  return *groups[i - 1];
}

Regex::Regex(std::string_view pattern, bool ignoreCase) {
  // ^ and $ hold at the ends of the text only and . stops at line breaks, as
  // in JavaScript without flags.
  auto flags = boost::regex_constants::ECMAScript | boost::regex_constants::no_mod_m | boost::regex_constants::no_mod_s;
  if (ignoreCase) flags |= boost::regex_constants::icase;
  impl_ = std::make_shared<Impl>(Impl{WRegex(wide(pattern), flags)});
}

bool Regex::test(std::string_view text) const { return exec(text).has_value(); }

std::optional<RegexMatch> Regex::exec(std::string_view text) const {
  std::wstring w = wide(text);
  std::optional<RegexMatch> first;
  try {
    WMatch m;
    if (boost::regex_search(w.cbegin(), w.cend(), m, impl_->re)) first = convert(m, w.cbegin());
  } catch (const std::runtime_error&) {}
  return first;
}

std::vector<RegexMatch> Regex::matchAll(std::string_view text) const {
  std::wstring w = wide(text);
  std::vector<RegexMatch> out;
  eachMatch(impl_->re, w, [&](const WMatch& m) { out.push_back(convert(m, w.cbegin())); });
  return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view with) const {
  std::wstring w = wide(text);
  std::string out;
  WIter last = w.cbegin();
  eachMatch(impl_->re, w, [&](const WMatch& m) {
    out += narrow(last, m[0].first);
    out += with;
    last = m[0].second;
  });
  out += narrow(last, w.cend());
  return out;
}

}  // namespace engine
