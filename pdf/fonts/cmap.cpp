/*
 * Parses CMap text into codespace ranges, CID mappings and Unicode mappings, then answers per-code
 * queries. A small Lexer turns the text into tokens. parse keeps the last few non-keyword
 * operands, and each begin keyword pulls its own entries straight from the lexer until a token
 * does not fit. usecmap merges a parent's data through the resolver, and finish sorts the range
 * lists that findRange binary-searches. Callers split a byte string with nextCode, then ask cid or
 * appendUnicode about each code.
 */
#include "pdf/fonts/cmap.h"

#include <algorithm>
#include <cstdlib>

#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/unicode_text.h"

namespace pdf {
namespace {

// Other stands for dictionary brackets, literal strings and stray delimiters, which the parser
// ignores.
enum class Tok { End, Hex, Name, Number, Keyword, ArrayOpen, ArrayClose, Other };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // hex: the bytes; name: without slash; keyword: the word
  int64_t number = 0;
};

bool isWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelim(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  // Returns End once the input is exhausted; every other branch advances at least one character,
  // so the parse loop always finishes.
  Token next() {
    Token t;
    skipSpace();
    if (p_ >= s_.size()) return t;
    char c = s_[p_];
    // "<<" and ">>" are tested before a single '<' so that dictionaries are not read as hex
    // strings.
    if (c == '<' && p_ + 1 < s_.size() && s_[p_ + 1] == '<') {
      p_ += 2;
      t.kind = Tok::Other;
    } else if (c == '>' && p_ + 1 < s_.size() && s_[p_ + 1] == '>') {
      p_ += 2;
      t.kind = Tok::Other;
    } else if (c == '<') {
      ++p_;
      t.kind = Tok::Hex;
      int hi = -1;
      while (p_ < s_.size() && s_[p_] != '>') {
        int d = hexDigit(s_[p_++]);
        // Non-hex characters inside <...>, such as spaces, are skipped.
        if (d < 0) continue;
        if (hi < 0) {
          hi = d;
        } else {
          t.text += char(hi << 4 | d);
          hi = -1;
        }
      }
      // With an odd digit count, the last digit is a high nibble: <414> gives 0x41 0x40.
      if (hi >= 0) t.text += char(hi << 4);
      // Steps past the closing '>'; if it is missing, p_ lands one past the end, which every size
      // check treats as the end.
      ++p_;
    } else if (c == '(') {
      // Literal strings only appear in headers here; skip them balanced.
      int depth = 0;
      // A backslash skips the next character, so escaped parentheses leave depth alone; the loop
      // ends when depth returns to 0 or the input runs out.
      do {
        if (s_[p_] == '\\') ++p_;
        else if (s_[p_] == '(') ++depth;
        else if (s_[p_] == ')') --depth;
        ++p_;
      } while (p_ < s_.size() && depth > 0);
      t.kind = Tok::Other;
    } else if (c == '[') {
      ++p_;
      t.kind = Tok::ArrayOpen;
    } else if (c == ']') {
      ++p_;
      t.kind = Tok::ArrayClose;
    } else if (c == '/') {
      ++p_;
      t.kind = Tok::Name;
      t.text = word();
    } else if (isDelim(c)) {
      ++p_;
      t.kind = Tok::Other;
    } else {
      t.text = word();
      char* end = nullptr;
      long long v = std::strtoll(t.text.c_str(), &end, 10);
      // A word is a Number only when strtoll consumes all of it, so "1.5" or "12a" becomes a
      // Keyword.
      if (!t.text.empty() && end && *end == '\0') {
        t.kind = Tok::Number;
        t.number = v;
      } else {
        t.kind = Tok::Keyword;
      }
    }
    return t;
  }

 private:
  void skipSpace() {
    while (p_ < s_.size()) {
      if (isWhite(s_[p_])) {
        ++p_;
      } else if (s_[p_] == '%') {
        while (p_ < s_.size() && s_[p_] != '\n' && s_[p_] != '\r') ++p_;
      } else {
        break;
      }
    }
  }
  std::string word() {
    size_t start = p_;
    while (p_ < s_.size() && !isWhite(s_[p_]) && !isDelim(s_[p_])) ++p_;
    if (p_ == start) ++p_;  // a stray delimiter such as '>' or '}'
    return std::string(s_.substr(start, p_ - start));
  }

  std::string_view s_;
  size_t p_ = 0;
};

// Big-endian, 1 to 4 bytes: <82A0> gives 0x82A0. Longer or empty strings are rejected, which drops
// the entry.
bool codeValue(const std::string& bytes, uint32_t& code) {
  if (bytes.empty() || bytes.size() > 4) return false;
  code = 0;
  for (char c : bytes) code = code << 8 | uint8_t(c);
  return true;
}

// One byte gives one unit; otherwise bytes pair up big-endian, and a trailing odd byte is dropped.
std::u16string utf16Units(const std::string& bytes) {
  std::u16string units;
  if (bytes.size() == 1) {
    units += char16_t(uint8_t(bytes[0]));
    return units;
  }
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) units += char16_t(uint8_t(bytes[i]) << 8 | uint8_t(bytes[i + 1]));
  return units;
}

// Re-serialises the units as UTF-16BE so range text goes through the same appendUtf16be conversion
// as bfchar destinations.
std::string utf8OfUnits(const std::u16string& units) {
  std::string bytes, out;
  for (char16_t u : units) {
    bytes += char(u >> 8);
    bytes += char(u & 0xFF);
  }
  appendUtf16be(out, bytes);
  return out;
}

// Finds the last range (by start) holding code; ranges are sorted by lo.
template <typename Range>
const Range* findRange(const std::vector<Range>& ranges, uint32_t code) {
  // upper_bound finds the first range starting after code; stepping back visits ranges with lo <=
  // code, latest start first.
  auto it = std::upper_bound(ranges.begin(), ranges.end(), code, [](uint32_t c, const Range& r) { return c < r.lo; });
  // Overlaps are rare; look back a little for a range that still covers code.
  for (int back = 0; it != ranges.begin() && back < 16; ++back) {
    --it;
    if (code <= it->hi) return &*it;
  }
  return nullptr;
}

// Caps how many codes one bfrange array can assign; later items are still read, but ignored.
constexpr size_t kMaxRangeArray = 65536;

}  // namespace

// A single two-byte codespace 0000-FFFF makes every code two bytes, and identity_ makes cid return
// the code unchanged.
std::shared_ptr<CMap> CMap::identity(bool vertical) {
  auto cmap = std::make_shared<CMap>();
  cmap->identity_ = true;
  cmap->wmode_ = vertical ? 1 : 0;
  cmap->name_ = vertical ? "Identity-V" : "Identity-H";
  cmap->addCodespace(std::string(2, '\0'), std::string(2, '\xFF'));
  cmap->finish();
  return cmap;
}

void CMap::addCodespace(std::string_view lo, std::string_view hi) {
  // Real CMaps have a handful of ranges; every code is matched against all.
  constexpr size_t kMaxCodespaces = 64;
  // Malformed ranges are dropped silently: empty bounds, more than 4 bytes, unequal lengths, or
  // past the 64-range cap.
  if (lo.empty() || lo.size() > 4 || lo.size() != hi.size() || codespaces_.size() >= kMaxCodespaces) return;
  Codespace cs{};
  cs.size = uint8_t(lo.size());
  for (size_t i = 0; i < lo.size(); ++i) {
    // Bounds are kept per byte, so a range is checked byte by byte rather than as one number. With
    // 8140-9FFC, 0x8200 is rejected because its second byte 00 is below 40.
    cs.lo[i] = uint8_t(lo[i]);
    cs.hi[i] = uint8_t(hi[i]);
  }
  codespaces_.push_back(cs);
}

void CMap::inherit(const CMap& parent) {
  // Parent entries go first. The stable sort in finish keeps them ahead of ours for equal starts,
  // so findRange reaches ours first.
  codespaces_.insert(codespaces_.begin(), parent.codespaces_.begin(), parent.codespaces_.end());
  cidRanges_.insert(cidRanges_.begin(), parent.cidRanges_.begin(), parent.cidRanges_.end());
  bfRanges_.insert(bfRanges_.begin(), parent.bfRanges_.begin(), parent.bfRanges_.end());
  for (const auto& [code, text] : parent.bfSingles_) bfSingles_.emplace(code, text);  // ours win
  identity_ = identity_ || parent.identity_;
  // The parent's WMode applies only when this map's own is still 0.
  if (parent.wmode_ && !wmode_) wmode_ = parent.wmode_;
  finish();
}

// Must run after ranges are added, because findRange's binary search depends on lo order.
// minCodeSize_ becomes the shortest codespace length and is left unchanged when there are none.
void CMap::finish() {
  auto byLo = [](const auto& a, const auto& b) { return a.lo < b.lo; };
  std::stable_sort(cidRanges_.begin(), cidRanges_.end(), byLo);
  std::stable_sort(bfRanges_.begin(), bfRanges_.end(), byLo);
  if (!codespaces_.empty()) {
    minCodeSize_ = 4;
    for (const auto& cs : codespaces_) minCodeSize_ = std::min<size_t>(minCodeSize_, cs.size);
  }
}

std::shared_ptr<CMap> CMap::parse(std::string_view text, const Resolver& resolve) {
  auto cmap = std::make_shared<CMap>();
  Lexer lex(text);
  std::vector<Token> operands;
  size_t longestSource = 0;
  // Accepts only 1 to 4 byte hex codes. It records the longest one so that a map without
  // codespaces can still guess a code length.
  auto source = [&](const Token& t, uint32_t& code) {
    if (t.kind != Tok::Hex || !codeValue(t.text, code)) return false;
    longestSource = std::max(longestSource, t.text.size());
    return true;
  };
  for (Token t = lex.next(); t.kind != Tok::End; t = lex.next()) {
    if (t.kind != Tok::Keyword) {
      operands.push_back(std::move(t));
      // Only the last 8 operands are kept; def and usecmap look at no more than the last two.
      if (operands.size() > 8) operands.erase(operands.begin());
      continue;
    }
    const std::string& op = t.text;
    if (op == "begincodespacerange") {
      // Each entry loop stops at the first token of the wrong kind, normally the matching end
      // keyword, which is consumed there.
      for (;;) {
        Token lo = lex.next();
        if (lo.kind != Tok::Hex) break;
        Token hi = lex.next();
        if (hi.kind != Tok::Hex) break;
        cmap->addCodespace(lo.text, hi.text);
      }
    } else if (op == "beginbfchar") {
      for (;;) {
        Token src = lex.next();
        uint32_t code;
        if (!source(src, code)) break;
        Token dst = lex.next();
        std::string utf8;
        // Hex destinations are UTF-16BE; name destinations are turned into text through their
        // glyph name.
        if (dst.kind == Tok::Hex) appendUtf16be(utf8, dst.text);
        else if (dst.kind == Tok::Name) appendGlyphText(dst.text, utf8);
        else break;
        // A later bfchar for the same code replaces the earlier one.
        cmap->bfSingles_[code] = std::move(utf8);
      }
    } else if (op == "beginbfrange") {
      for (;;) {
        Token lo = lex.next(), hi;
        uint32_t a, b;
        if (!source(lo, a)) break;
        hi = lex.next();
        if (!source(hi, b)) break;
        Token dst = lex.next();
        if (dst.kind == Tok::Hex) {
          // Reversed ranges and empty destinations are dropped, so a stored base always has at
          // least one unit.
          if (a <= b && !dst.text.empty()) cmap->bfRanges_.push_back({a, b, utf16Units(dst.text)});
        } else if (dst.kind == Tok::ArrayOpen) {
          uint32_t code = a;
          for (Token item = lex.next(); item.kind != Tok::ArrayClose && item.kind != Tok::End; item = lex.next()) {
            // Array items map consecutive codes from a; items past b, or past the cap, are
            // consumed but not stored.
            if (item.kind == Tok::Hex && code <= b && code - a < kMaxRangeArray) {
              std::string utf8;
              appendUtf16be(utf8, item.text);
              cmap->bfSingles_[code] = std::move(utf8);
            }
            ++code;
          }
        } else {
          break;
        }
      }
    } else if (op == "begincidchar") {
      for (;;) {
        Token src = lex.next();
        uint32_t code;
        if (!source(src, code)) break;
        Token cid = lex.next();
        if (cid.kind != Tok::Number) break;
        // A negative CID drops this entry but keeps reading the rest.
        if (cid.number >= 0) cmap->cidRanges_.push_back({code, code, uint32_t(cid.number)});
      }
    } else if (op == "begincidrange") {
      for (;;) {
        Token lo = lex.next(), hi;
        uint32_t a, b;
        if (!source(lo, a)) break;
        hi = lex.next();
        if (!source(hi, b)) break;
        Token cid = lex.next();
        if (cid.kind != Tok::Number) break;
        if (a <= b && cid.number >= 0) cmap->cidRanges_.push_back({a, b, uint32_t(cid.number)});
      }
    } else if (op == "usecmap") {
      // The operand before usecmap must be a name; without a resolver, or for an unknown name, the
      // keyword does nothing.
      if (!operands.empty() && operands.back().kind == Tok::Name && resolve) {
        // Entries read after usecmap are appended behind the parent's, and finish re-sorts them
        // all.
        if (auto parent = resolve(operands.back().text)) cmap->inherit(*parent);
      }
    } else if (op == "def" && operands.size() >= 2) {
      const Token& key = operands[operands.size() - 2];
      const Token& value = operands.back();
      // Any number is stored, but vertical() is true only for 1.
      if (key.kind == Tok::Name && key.text == "WMode" && value.kind == Tok::Number) cmap->wmode_ = int(value.number);
      if (key.kind == Tok::Name && key.text == "CMapName" && value.kind == Tok::Name) cmap->name_ = value.text;
    }
    // Clearing here keeps def from pairing operands that came before an earlier keyword.
    operands.clear();
  }
  cmap->finish();
  // Without codespaces, the fallback length is the longest source code seen, or 2 when there were
  // none: a map whose sources are all one byte like <41> reads one-byte codes.
  if (cmap->codespaces_.empty()) cmap->minCodeSize_ = longestSource ? longestSource : 2;
  return cmap;
}

// Tries lengths 1 to 4, shortest first, and the first codespace of that length that fits every
// byte wins. pos must be less than bytes.size(), since bytes[pos] is read on the fallback path.
size_t CMap::nextCode(std::string_view bytes, size_t pos, uint32_t& code) const {
  size_t left = bytes.size() - pos;
  size_t size = 0;
  for (size_t n = 1; n <= 4 && n <= left && !size; ++n) {
    for (const auto& cs : codespaces_) {
      if (cs.size != n) continue;
      bool match = true;
      for (size_t i = 0; i < n && match; ++i) {
        uint8_t b = uint8_t(bytes[pos + i]);
        match = b >= cs.lo[i] && b <= cs.hi[i];
      }
      if (match) {
        size = n;
        break;
      }
    }
  }
  if (!size) {
    // Not in any range: take the length of a range the first byte fits.
    size = minCodeSize_;
    uint8_t first = uint8_t(bytes[pos]);
    for (const auto& cs : codespaces_) {
      if (first >= cs.lo[0] && first <= cs.hi[0]) {
        size = cs.size;
        break;
      }
    }
  }
  // Clamping to between 1 and what is left guarantees progress and never reads past the end.
  size = std::max<size_t>(1, std::min(size, left));
  code = 0;
  for (size_t i = 0; i < size; ++i) code = code << 8 | uint8_t(bytes[pos + i]);
  return size;
}

// Single mappings, from bfchar or bfrange arrays, are checked before ranges, so they override a
// range covering the same code.
bool CMap::appendUnicode(uint32_t code, std::string& out) const {
  // A code mapped to U+0000 is as good as unmapped.
  if (auto it = bfSingles_.find(code); it != bfSingles_.end()) {
    if (it->second.empty() || it->second == std::string_view("\0", 1)) return false;
    out += it->second;
    return true;
  }
  const BfRange* r = findRange(bfRanges_, code);
  if (!r) return false;
  std::u16string units = r->base;
  // Only the last UTF-16 unit is offset: with lo 0x20 and base 0041, code 0x22 gives 0043.
  units.back() = char16_t(units.back() + (code - r->lo));
  std::string text = utf8OfUnits(units);
  if (text.empty() || text == std::string_view("\0", 1)) return false;
  out += text;
  return true;
}

std::optional<uint32_t> CMap::cid(uint32_t code) const {
  // Explicit cid ranges are tried before the identity map, so they override it.
  if (const CidRange* r = findRange(cidRanges_, code)) return r->cid + (code - r->lo);
  if (identity_) return code;
  return std::nullopt;
}

}  // namespace pdf
