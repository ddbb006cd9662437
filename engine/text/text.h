// Text helpers shared by the whole engine. Texts are UTF-8; lengths are
// counted in UTF-16 code units and white space is what JavaScript's \s and
// trim() treat as white space, so results match the page's own code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::u32string toUtf32(std::string_view utf8);  // invalid bytes become U+FFFD
std::string toUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t c);

size_t utf16Length(std::string_view utf8);

bool isSpace(char32_t c);
bool isAsciiWord(char32_t c);  // A-Z, a-z, 0-9, _
bool isAsciiLetter(char32_t c);

std::string trim(std::string_view text);
// Every run of white space becomes one space; outer spaces stay.
std::string collapseSpace(std::string_view text);
// collapseSpace then trim.
std::string squish(std::string_view text);
std::string removeSpace(std::string_view text);
// Every dash character (U+2010 to U+2015, the minus sign U+2212) as "-":
// drawings print hyphens in all of them, and every pattern reads "-".
std::string foldDashes(std::string_view text);
// The words of a text: its runs of characters between white space.
std::vector<std::string> splitWords(std::string_view text);

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
// Lower case, then every ASCII letter, digit or underscore at the start or
// after white space in upper case: "(EXISTING) TREES" -> "(existing) Trees".
std::string titleCase(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

}  // namespace engine
