/*
 * Splits a line into upper-cased tokens with edge punctuation trimmed, returning nothing readable
 * when the line breaks the length or token limits.
 */
#include "engine/counting/tokens.h"

#include "engine/text/text.h"

namespace engine {

TagTokens tagTokensOf(std::string_view text, const TagReadingRules& limits) {
  TagTokens out;
  if (utf16Length(text) > limits.maxChars) return out;
  std::vector<std::string> tokens = splitWords(toUpper(text));
  if (tokens.size() > limits.maxTokens) return out;
  out.readable = true;
  for (const auto& t : tokens) {
    // A colon-ended token becomes an empty entry, so cleaned keeps one slot per token; a lone
    // "TYPE:" is still trimmed and kept.
    if (t.size() > 1 && t.back() == ':' && tokens.size() > 1) {
      out.cleaned.emplace_back();
      continue;
    }
    // For example "(A1)," becomes "A1", while "::" becomes "".
    size_t end = t.size();
    while (end > 0 && std::string_view("(),.;:").find(t[end - 1]) != std::string_view::npos) --end;
    size_t start = 0;
    while (start < end && t[start] == '(') ++start;
    out.cleaned.push_back(t.substr(start, end - start));
  }
  return out;
}

}  // namespace engine
