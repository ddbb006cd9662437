// Regular expressions with the ECMAScript semantics the engine's patterns are
// written in: matching runs over code points (so ± or × is one character),
// \d and \w are ASCII only, \b is a boundary between an ASCII letter, digit or
// underscore and anything else, \s is JavaScript's white space; lookahead and
// lazy quantifiers work as in JavaScript.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RegexMatch {
  size_t index = 0;                                // code points before the match
  std::string text;                                // the whole match
  std::vector<std::optional<std::string>> groups;  // capture 1..n; nullopt when not taking part
  const std::string& group(size_t i) const;        // "" when absent
};

class Regex {
 public:
  // Throws std::runtime_error (boost::regex_error) for a malformed pattern, a
  // programming error. Matching never throws: the matcher keeps its
  // backtracking on the heap, and a search that exceeds its bound on work
  // (far beyond any real line of a drawing) counts as finding nothing more.
  explicit Regex(std::string_view pattern, bool ignoreCase = false);

  // Whether the pattern matches anywhere in text.
  bool test(std::string_view text) const;
  // The leftmost match, or nullopt.
  std::optional<RegexMatch> exec(std::string_view text) const;
  // Every non-overlapping match, left to right.
  std::vector<RegexMatch> matchAll(std::string_view text) const;
  // Every match replaced by `with`, taken literally.
  std::string replaceAll(std::string_view text, std::string_view with) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace engine
