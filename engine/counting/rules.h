// The vocabulary the counting recognises drawings by: tag rules (the short
// marks beside symbols), keyword rules (items written out in words), and the
// shared patterns for existing work, sizes and removal work. Constants, built
// on first use; safe to read from any thread once built.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/records.h"
#include "engine/text/regex.h"

namespace engine {

struct TagRule {
  Regex re;  // anchored; tested on one cleaned, upper-cased token
  CategoryKey cat;
  std::string desc;     // description when no schedule row gives one
  bool unique = false;  // a mark names one physical thing, counted once
};

struct KeywordRule {
  Regex re;  // tested on a block's upper-cased text
  CategoryKey cat;
  std::string desc;       // also the key of its group
  bool run = false;       // a run or scattered marking the plans do not measure
  std::string unit = "";  // LF or EA for runs; "" (priced in LF) otherwise
};

// In their order of precedence (tags: first match; keywords: every match).
const std::vector<TagRule>& tagRules();
const std::vector<KeywordRule>& keywordRules();

// The first tag rule whose pattern matches the token as given, or null.
const TagRule* tagRuleOf(std::string_view token);

// Existing work (EXISTING, EXIST., EX., EX as a word, TO REMAIN, BY OTHERS …),
// tested on upper-cased text.
bool isExisting(std::string_view upperText);

// "new", or "removal" when the upper-cased text names removal work.
std::string workOf(std::string_view text);

// Upper case, every white-space character removed.
std::string normaliseMark(std::string_view text);

// The form in which two marks are compared: normaliseMark, then every run of
// digits read as a number, so marks padded differently are one mark (01 and
// 1, W01 and W1, the plan's 01.1 and the list's 1.01).
std::string markKey(std::string_view mark);

// The marks one tag carries, normalised: AG03/04 is AG03 and AG04, W1/W2 is
// W1 and W2; any other token is the one mark it writes. A slash between
// numbers alone (1/2) or sizes is no pair of marks.
std::vector<std::string> marksOf(std::string_view token);

// The leftmost width-by-height pair in text ("3'-0\" x 7'-0\""): both sizes as
// written, joined by " x "; nullopt when there is none.
std::optional<std::string> dimensionOf(std::string_view text);

// A pond or basin label (POND 1, BASIN: POND 3, RETENTION AREA 2): its name
// upper-cased (POND 1), or nullopt.
std::optional<std::string> pondNameOf(std::string_view trimmedText);

}  // namespace engine
