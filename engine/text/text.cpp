/*
 * Decodes UTF-8 into code points, works on them one at a time (white space, case, words), and
 * encodes the result back to UTF-8. Most helpers go toUtf32, then work on char32_t, then toUtf8,
 * so a malformed byte comes out as U+FFFD in their results. foldDashes, startsWith and endsWith
 * compare raw bytes instead. Lengths for the page's own code are counted in UTF-16 units by
 * utf16Length.
 */
#include "engine/text/text.h"

namespace engine {

std::u32string toUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. A stray continuation byte or a byte from 0xF8 up gives 0, which fails below.
    // For example, 0xC3 >> 5 is 6, so it starts 2 bytes.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut short by the end of the text fails, so "ok\xC3" decodes to "ok" followed by
    // U+FFFD.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = s[i + k];
      // Every continuation byte must be 10xxxxxx; the first one that is not marks the whole
      // sequence bad.
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    // Only one byte is consumed on failure, so the next byte is tried again as a lead: "\xC3A"
    // gives U+FFFD then 'A'.
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += len;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  // The value's range picks one to four bytes. For example, U+00B1 gives 0xC0|(0xB1>>6) = C2, then
  // 0x80|(0xB1&0x3F) = B1.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  // The number of code points is a lower bound on the bytes the output needs.
  out.reserve(text.size());
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

size_t utf16Length(std::string_view utf8) {
  size_t n = 0;
  // Code points from U+10000 up are a surrogate pair in UTF-16, so they count twice, as a
  // JavaScript string length does.
  for (char32_t c : toUtf32(utf8)) n += c >= 0x10000 ? 2 : 1;
  return n;
}

bool isSpace(char32_t c) {
  return (c >= 9 && c <= 13) || c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiWord(char32_t c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::string trim(std::string_view text) {
  std::u32string s = toUtf32(text);
  // Trimming works on code points, so multi-byte spaces at either end go too, not only ASCII ones.
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return toUtf8(std::u32string_view(s).substr(b, e - b));
}

std::string collapseSpace(std::string_view text) {
  std::u32string out;
  // inSpace records whether the last code point written was a space, so each run gives one space;
  // outer runs stay as one space ("  A  B " gives " A B ").
  bool inSpace = false;
  for (char32_t c : toUtf32(text)) {
    if (isSpace(c)) {
      if (!inSpace) out += U' ';
      inSpace = true;
    } else {
      out += c;
      inSpace = false;
    }
  }
  return toUtf8(out);
}

std::string squish(std::string_view text) { return trim(collapseSpace(text)); }

std::string removeSpace(std::string_view text) {
  std::u32string out;
  for (char32_t c : toUtf32(text))
    if (!isSpace(c)) out += c;
  return toUtf8(out);
}

namespace {

// Simple case pairs of the scripts plan sets are written in: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic.
char32_t upperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0xB5) return 0x39C;
  // In Latin Extended-A, upper case is even and lower case odd, except in the two oddUpper ranges
  // where it is the other way round. For example, 0x101 gives 0x100 and 0x13A gives 0x139. Code
  // points the branches do not pair come back unchanged.
  if (c >= 0x100 && c <= 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131) return 'I';
    if (c == 0x138 || c == 0x149) return c;
    if (c == 0x17F) return 'S';
    if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t lowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130) return 'i';
    if (c == 0x138 || c == 0x149 || c == 0x131 || c == 0x17F) return c;
    if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

std::string toUpper(std::string_view text) {
  std::u32string out;
  for (char32_t c : toUtf32(text)) {
    // One code point can become two letters here, so the output may be longer than the input
    // ("straße" gives "STRASSE"). lowerOf does not undo this.
    if (c == 0xDF) {
      out += U"SS";
    } else {
      out += upperOf(c);
    }
  }
  return toUtf8(out);
}

std::string toLower(std::string_view text) {
  std::u32string out;
  for (char32_t c : toUtf32(text)) out += lowerOf(c);
  return toUtf8(out);
}

std::string titleCase(std::string_view text) {
  // The whole text is lowered first, then only ASCII word characters at the start or after white
  // space are raised. So "ASPHALT-MILLING" gives "Asphalt-milling", because '-' is not white
  // space.
  std::u32string s = toUtf32(toLower(text));
  for (size_t i = 0; i < s.size(); ++i)
    if (isAsciiWord(s[i]) && (i == 0 || isSpace(s[i - 1]))) s[i] = upperOf(s[i]);
  return toUtf8(s);
}

// substr clamps to the text, so a text shorter than the prefix just compares unequal; the
// comparison is on bytes.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> out;
  std::u32string cur;
  // Each white-space code point ends a word, and cur is pushed only when it is not empty, so runs
  // of spaces give no empty words.
  for (char32_t c : toUtf32(text)) {
    if (isSpace(c)) {
      if (!cur.empty()) out.push_back(toUtf8(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(toUtf8(cur));
  return out;
}

std::string foldDashes(std::string_view text) {
  // Every one of them is three bytes in UTF-8: E2 80 90-95 and E2 88 92.
  if (text.find('\xE2') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The i + 2 check keeps the three-byte read inside the text. A match writes one '-' and skips
    // the two bytes after it: "1–2" gives "1-2".
    if (i + 2 < text.size() && text[i] == '\xE2') {
      unsigned char b1 = text[i + 1], b2 = text[i + 2];
      if ((b1 == 0x80 && b2 >= 0x90 && b2 <= 0x95) || (b1 == 0x88 && b2 == 0x92)) {
        out += '-';
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace engine
