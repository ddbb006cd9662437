#include "engine/text/regex.h"

#include <regex>

#include "engine/text/text.h"

static_assert(sizeof(wchar_t) == 4, "patterns are matched over UTF-32 code points in wchar_t");

namespace engine {

namespace {

// Character classes limited to ASCII, except that every JavaScript white-space
// character belongs to the classes the space belongs to.
struct JsTraits : std::regex_traits<wchar_t> {
  using Base = std::regex_traits<wchar_t>;
  bool isctype(wchar_t c, char_class_type f) const {
    if (c >= 0 && c < 0x80) return Base::isctype(c, f);
    if (isSpace(static_cast<char32_t>(c))) return Base::isctype(L' ', f);
    return false;
  }
  wchar_t translate_nocase(wchar_t c) const {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  }
};

using WRegex = std::basic_regex<wchar_t, JsTraits>;
using WIter = std::wstring::const_iterator;

std::wstring wide(std::string_view utf8) {
  std::u32string s = toUtf32(utf8);
  return std::wstring(s.begin(), s.end());
}

std::string narrow(WIter b, WIter e) {
  std::string out;
  for (auto it = b; it != e; ++it) appendUtf8(out, static_cast<char32_t>(*it));
  return out;
}

RegexMatch convert(const std::match_results<WIter>& m, WIter begin) {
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
  auto flags = std::regex_constants::ECMAScript;
  if (ignoreCase) flags |= std::regex_constants::icase;
  impl_ = std::make_shared<Impl>(Impl{WRegex(wide(pattern), flags)});
}

bool Regex::test(std::string_view text) const {
  std::wstring w = wide(text);
  return std::regex_search(w, impl_->re);
}

std::optional<RegexMatch> Regex::exec(std::string_view text) const {
  std::wstring w = wide(text);
  std::match_results<WIter> m;
  if (!std::regex_search(w.cbegin(), w.cend(), m, impl_->re)) return std::nullopt;
  return convert(m, w.cbegin());
}

std::vector<RegexMatch> Regex::matchAll(std::string_view text) const {
  std::wstring w = wide(text);
  std::vector<RegexMatch> out;
  for (std::regex_iterator<WIter, wchar_t, JsTraits> it(w.cbegin(), w.cend(), impl_->re), end; it != end; ++it)
    out.push_back(convert(*it, w.cbegin()));
  return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view with) const {
  std::wstring w = wide(text);
  std::string out;
  WIter last = w.cbegin();
  for (std::regex_iterator<WIter, wchar_t, JsTraits> it(w.cbegin(), w.cend(), impl_->re), end; it != end; ++it) {
    out += narrow(last, (*it)[0].first);
    out += with;
    last = (*it)[0].second;
  }
  out += narrow(last, w.cend());
  return out;
}

}  // namespace engine
