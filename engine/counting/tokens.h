// How the tag pass splits a line into candidate marks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/counting_rules.h"

namespace engine {

struct TagTokens {
  bool readable = false;             // at most maxChars characters and maxTokens tokens
  std::vector<std::string> cleaned;  // per token, "" when skipped
};

// Upper-cased tokens with a trailing run of ( ) , . ; : and a leading run of
// ( removed; a token ending with a colon on a line of several tokens is
// skipped (CB-1: TYPE C), so is one of a line of more than 4 tokens.
TagTokens tagTokensOf(std::string_view text, const TagReadingRules& rules = {});

}  // namespace engine
