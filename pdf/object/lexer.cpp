/*
 * Turns a buffer of PDF syntax into tokens and builds direct objects from them. Lexer::next skips
 * white space and comments, then picks a reader by the first byte; strings and names are decoded
 * as they are read and held within the byte bound. ObjectReader pulls tokens through nextTok,
 * which first pops tokens that look-ahead gave back, and readFrom recurses into readArray and
 * readDict. Strings, names and container slots are charged against a per-read budget; once it is
 * spent, exhausted_ stays set until setBudget is called again, and every later read reports end of
 * input.
 */
#include "pdf/object/lexer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "pdf/object/error.h"

namespace pdf {

namespace {

// The value of one hex digit in either case, or -1 for any other byte, which callers treat as "not
// a digit".
int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A run made only of these bytes is parsed as a number, so "-" or "+." counts as numeric while
// "1e5" becomes a keyword.
bool isNumberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

}  // namespace

// A comment runs up to the next CR or LF, and the next pass of the loop then skips that byte as
// white space.
void Lexer::skipWhite() {
  const size_t n = buf_.size();
  while (pos_ < n) {
    unsigned char c = buf_[pos_];
    if (isPdfWhite(c)) {
      ++pos_;
    } else if (c == '%') {
      while (pos_ < n && buf_[pos_] != '\n' && buf_[pos_] != '\r') ++pos_;
    } else {
      break;
    }
  }
}

void Lexer::next(Token& tok) {
  skipWhite();
  // The token is reused between calls; i and r are not reset and are set only for Int and Real
  // tokens.
  tok.text.clear();
  tok.hex = false;
  tok.overflow = false;
  tok.start = pos_;
  if (pos_ >= buf_.size()) {
    tok.kind = Tok::Eof;
    return;
  }
  unsigned char c = buf_[pos_];
  switch (c) {
    case '(': readLiteralString(tok); return;
    case '/': readName(tok); return;
    case '[':
      ++pos_;
      tok.kind = Tok::ArrayOpen;
      return;
    case ']':
      ++pos_;
      tok.kind = Tok::ArrayClose;
      return;
    case '<':
      if (pos_ + 1 < buf_.size() && buf_[pos_ + 1] == '<') {
        pos_ += 2;
        tok.kind = Tok::DictOpen;
      } else {
        readHexString(tok);
      }
      return;
    case '>':
      if (pos_ + 1 < buf_.size() && buf_[pos_ + 1] == '>') {
        pos_ += 2;
        tok.kind = Tok::DictClose;
      } else {
        ++pos_;
        tok.kind = Tok::Junk;
        tok.text = '>';
      }
      return;
    // These come back as one-byte Junk: arrays and dictionaries drop Junk, and at the top level it
    // stops the read.
    case ')':
    case '{':
    case '}':
      ++pos_;
      tok.kind = Tok::Junk;
      tok.text.assign(1, char(c));
      return;
    default: readNumberOrKeyword(tok); return;
  }
}

void Lexer::readNumberOrKeyword(Token& tok) {
  const size_t start = pos_, n = buf_.size();
  while (pos_ < n && isPdfRegular(buf_[pos_])) ++pos_;
  std::string_view run = buf_.substr(start, pos_ - start);

  bool numeric = !run.empty();
  for (unsigned char c : run)
    if (!isNumberChar(c)) {
      numeric = false;
      break;
    }
  if (numeric) {
    // Lenient number syntax: leading signs (any number of them; the last
    // one counts), digits, one decimal point; stray signs or points later in
    // the run are ignored, as damaged producers write "4.-2" and "--1".
    size_t i = 0;
    bool neg = false;
    while (i < run.size() && (run[i] == '+' || run[i] == '-')) neg = run[i++] == '-';
    double intPart = 0, frac = 0, scale = 1;
    int64_t iv = 0;
    bool overflow = false, sawDot = false, sawDigit = false;
    for (; i < run.size(); ++i) {
      char ch = run[i];
      if (ch >= '0' && ch <= '9') {
        sawDigit = true;
        if (sawDot) {
          scale *= 0.1;
          frac += (ch - '0') * scale;
        } else {
          intPart = intPart * 10 + (ch - '0');
          // Once another digit could carry iv past INT64_MAX, iv stops growing and overflow turns
          // the result into a Real taken from intPart: twenty nines read as about 1e20.
          if (iv > (INT64_MAX - 9) / 10) overflow = true;
          else iv = iv * 10 + (ch - '0');
        }
      } else if (ch == '.') {
        // A second point ends the number: "1.2.3" reads as 1.2, and the rest of the run is
        // consumed and dropped.
        if (sawDot) break;
        sawDot = true;
      } else {
        break;  // a sign inside the number ends it
      }
    }
    if (sawDigit || sawDot) {
      if (sawDot || overflow) {
        tok.kind = Tok::Real;
        tok.r = (intPart + frac) * (neg ? -1 : 1);
      } else {
        tok.kind = Tok::Int;
        tok.i = neg ? -iv : iv;
      }
      return;
    }
    // A bare sign: PDF readers treat it as zero.
    tok.kind = Tok::Int;
    tok.i = 0;
    return;
  }
  if (run.empty()) {
    // Cannot happen for regular characters, but keep the lexer moving.
    ++pos_;
    tok.kind = Tok::Junk;
    return;
  }
  tok.kind = Tok::Keyword;
  // The keyword comes back with empty text and overflow set; ObjectReader stops on it as on any
  // unknown keyword and charges nothing for it.
  if (run.size() > maxToken_) {
    tok.overflow = true;  // no operator is this long: junk, not kept
    return;
  }
  tok.text.assign(run);
}

// Unescaped parentheses nest, so "(a(b)c)" gives a(b)c; a string with no closing parenthesis runs
// to the end of the buffer.
void Lexer::readLiteralString(Token& tok) {
  const size_t n = buf_.size();
  ++pos_;  // (
  int depth = 1;
  std::string& out = tok.text;
  while (pos_ < n) {
    // Checked before each byte: past the bound the text is dropped and overflow set, but the loop
    // still runs to the closing parenthesis so the lexer ends up after the string.
    bound(tok);
    unsigned char c = buf_[pos_++];
    if (c == '(') {
      ++depth;
      out.push_back('(');
    } else if (c == ')') {
      if (--depth == 0) break;
      out.push_back(')');
    } else if (c == '\\') {
      // A backslash that is the last byte of the buffer is dropped.
      if (pos_ >= n) break;
      unsigned char e = buf_[pos_++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case '\r':  // line continuation
          if (pos_ < n && buf_[pos_] == '\n') ++pos_;
          break;
        case '\n': break;
        default:
          // One to three octal digits, cut to a byte: \101 gives 'A' and \777 (511) gives 0xFF.
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            for (int k = 0; k < 2 && pos_ < n && buf_[pos_] >= '0' && buf_[pos_] <= '7'; ++k)
              v = v * 8 + (buf_[pos_++] - '0');
            out.push_back(char(v & 0xFF));
          } else {
            out.push_back(char(e));  // \( \) \\ and unknown escapes
          }
      }
    } else if (c == '\r') {
      // An end of line inside a string reads as a single line feed.
      if (pos_ < n && buf_[pos_] == '\n') ++pos_;
      out.push_back('\n');
    } else {
      out.push_back(char(c));
    }
  }
  tok.kind = Tok::String;
}

void Lexer::readHexString(Token& tok) {
  const size_t n = buf_.size();
  ++pos_;  // <
  int hi = -1;
  while (pos_ < n) {
    bound(tok);
    unsigned char c = buf_[pos_++];
    if (c == '>') break;
    int v = hexValue(c);
    if (v < 0) continue;  // white space and junk are skipped
    if (hi < 0) {
      hi = v;
    } else {
      tok.text.push_back(char(hi * 16 + v));
      hi = -1;
    }
  }
  if (hi >= 0) tok.text.push_back(char(hi * 16));  // odd digit count: a trailing 0
  tok.kind = Tok::String;
  tok.hex = true;
}

void Lexer::readName(Token& tok) {
  const size_t n = buf_.size();
  ++pos_;  // /
  while (pos_ < n && isPdfRegular(buf_[pos_])) {
    bound(tok);
    unsigned char c = buf_[pos_];
    if (c == '#') {
      // #xx is decoded only when both following bytes are hex digits; otherwise the '#' is kept,
      // so "/#zz" stays #zz.
      int h = pos_ + 1 < n ? hexValue(buf_[pos_ + 1]) : -1;
      int l = pos_ + 2 < n ? hexValue(buf_[pos_ + 2]) : -1;
      if (h >= 0 && l >= 0) {
        tok.text.push_back(char(h * 16 + l));
        pos_ += 3;
        continue;
      }
    }
    tok.text.push_back(char(c));
    ++pos_;
  }
  tok.kind = Tok::Name;
}

// ---------------------------------------------------------------------------

void ObjectReader::nextTok(Token& tok) {
  if (pendingCount_ > 0) {
    tok = std::move(pending_[--pendingCount_]);
    return;
  }
  lex_.next(tok);
}

bool ObjectReader::read(Object& out) {
  // cost_ is counted per read, but exhausted_ is not cleared here, so once the budget is spent
  // every read fails until setBudget.
  cost_ = 0;
  if (exhausted_) {
    stop_ = Token{};
    out = Object();
    return false;
  }
  Token tok;
  nextTok(tok);
  const bool ok = readFrom(tok, out, 0);
  if (exhausted_) {
    stop_ = Token{};  // as at the end of input
    out = Object();
    return false;
  }
  return ok;
}

namespace {

// What the next push_back reserves, in bytes: vectors grow by doubling.
template <typename T>
size_t growth(const std::vector<T>& v) {
  // Zero while there is spare capacity; otherwise the bytes doubling adds, e.g. a full capacity of
  // 8 with a 48-byte T charges 384. An empty vector charges one element.
  return v.size() < v.capacity() ? 0 : std::max<size_t>(v.capacity(), 1) * sizeof(T);
}

}  // namespace

bool ObjectReader::charge(size_t bytes) {
  cost_ += bytes;
  if (cost_ > budget_) exhausted_ = true;
  return !exhausted_;
}

void ObjectReader::sync() {
  if (pendingCount_ > 0) {
    // The top of the stack is the earliest token read ahead, so seeking to its start gives back
    // every pending token at once.
    lex_.seek(pending_[pendingCount_ - 1].start);
    pendingCount_ = 0;
  }
}

bool ObjectReader::readFrom(Token& tok, Object& out, int depth) {
  switch (tok.kind) {
    case Tok::Eof:
      stop_ = tok;
      out = Object();
      return false;
    case Tok::Real: out = Object(tok.r); return true;
    case Tok::String:
      if (tok.overflow) exhausted_ = true;
      charge(tok.text.size());
      out = Object(String{std::move(tok.text), tok.hex});
      return true;
    case Tok::Name:
      if (tok.overflow) exhausted_ = true;
      charge(tok.text.size());
      out = Object(Name{std::move(tok.text)});
      return true;
    case Tok::ArrayOpen: out = readArray(depth + 1); return true;
    case Tok::DictOpen: out = readDict(depth + 1); return true;
    case Tok::Int: {
      // Only a non-negative integer can start a reference. Look-ahead is pushed back t3 first, so
      // t2 comes out of the stack next.
      if (allowRefs_ && tok.i >= 0) {
        Token t2, t3;
        nextTok(t2);
        if (t2.kind == Tok::Int && t2.i >= 0) {
          nextTok(t3);
          if (t3.kind == Tok::Keyword && t3.text == "R") {
            out = Object(Ref{uint32_t(tok.i), uint32_t(t2.i)});
            return true;
          }
          pending_[pendingCount_++] = std::move(t3);
        }
        pending_[pendingCount_++] = std::move(t2);
      }
      out = Object(tok.i);
      return true;
    }
    case Tok::Keyword:
      if (tok.text == "true") {
        out = Object(true);
        return true;
      }
      if (tok.text == "false") {
        out = Object(false);
        return true;
      }
      if (tok.text == "null") {
        out = Object();
        return true;
      }
      stop_ = std::move(tok);
      out = Object();
      return false;
    case Tok::ArrayClose:
    case Tok::DictClose:
    case Tok::Junk:
      stop_ = std::move(tok);
      out = Object();
      return false;
  }
  return false;
}

Object ObjectReader::readArray(int depth) {
  Array items;
  Token tok;
  for (;;) {
    if (exhausted_) break;
    nextTok(tok);
    if (tok.kind == Tok::ArrayClose || tok.kind == Tok::Eof) break;
    // Past the limit, tokens are read and dropped without recursion, so a nested '[' is not
    // counted and the first ']' closes this array; the stack stays bounded however deep the input.
    if (depth > Limits::kMaxNesting) continue;  // skip contents of runaway nesting
    Object item;
    if (readFrom(tok, item, depth)) {
      if (!charge(growth(items))) break;
      items.push_back(std::move(item));
    } else if (stop_.kind == Tok::Keyword &&
               (stop_.text == "endobj" || stop_.text == "stream" || stop_.text == "obj")) {
      // An unterminated array: give the keyword back to the caller.
      pending_[pendingCount_++] = std::move(stop_);
      break;
    } else if (stop_.kind == Tok::DictClose) {
      // A '>>' closes an array left open inside a dictionary; giving it back lets the dictionary
      // close as well.
      pending_[pendingCount_++] = std::move(stop_);
      break;
    }
    // other stray tokens are dropped
  }
  return Object(std::move(items));
}

Object ObjectReader::readDict(int depth) {
  // Entries in file order, a later duplicate replacing the earlier value in
  // its place, as Dict::set does. A small dictionary, as nearly all are, is
  // searched in place; past kScanned entries an index keeps a huge one linear.
  constexpr size_t kScanned = 16;
  std::vector<Dict::Entry> entries;
  std::unordered_map<std::string, size_t> index;
  // The index is built the first time a look-up finds more than kScanned entries; from then on
  // set() adds each new key to it.
  auto find = [&](const std::string& key) -> Dict::Entry* {
    if (entries.size() <= kScanned) {
      for (auto& e : entries)
        if (e.first == key) return &e;
      return nullptr;
    }
    if (index.empty())
      for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].first, i);
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second];
  };
  auto set = [&](std::string key, Object value) {
    if (Dict::Entry* e = find(key)) {
      e->second = std::move(value);
      return;
    }
    // The index, once there, holds a copy of each key and a node for it.
    if (!charge(growth(entries) + key.size() + 48)) return;
    if (!index.empty()) index.emplace(key, entries.size());
    entries.emplace_back(std::move(key), std::move(value));
  };
  Token tok;
  for (;;) {
    if (exhausted_) break;
    nextTok(tok);
    if (tok.kind == Tok::DictClose || tok.kind == Tok::Eof) break;
    // Only a name can be a key; a keyword that ends the object, or ID, is given back, and anything
    // else is skipped.
    if (tok.kind != Tok::Name) {
      if (tok.kind == Tok::Keyword &&
          (tok.text == "endobj" || tok.text == "stream" || tok.text == "obj" || tok.text == "ID")) {
        pending_[pendingCount_++] = std::move(tok);
        break;
      }
      continue;  // junk where a key should be
    }
    std::string key = std::move(tok.text);
    Token vt;
    nextTok(vt);
    // A new key is charged here and again in set(), so it counts twice its length.
    if (!charge(key.size())) break;
    // "/A >>" stores A as null and closes the dictionary.
    if (vt.kind == Tok::DictClose) {
      set(std::move(key), Object());
      break;
    }
    Object value;
    // Past the nesting limit the key and its value token are dropped; a container the value opens
    // is not read, so its contents are then taken as keys or junk.
    if (depth > Limits::kMaxNesting) { continue; }
    // A value that fails to read drops its key; only a keyword that ends the object is given back
    // and stops the dictionary.
    if (readFrom(vt, value, depth)) {
      set(std::move(key), std::move(value));
    } else if (stop_.kind == Tok::Keyword || stop_.kind == Tok::ArrayClose) {
      // A key without a value before a keyword: keep the keyword for the
      // caller when it ends the object.
      if (stop_.kind == Tok::Keyword &&
          (stop_.text == "endobj" || stop_.text == "stream" || stop_.text == "obj" || stop_.text == "ID")) {
        pending_[pendingCount_++] = std::move(stop_);
        break;
      }
    }
  }
  return Object(Dict::fromUnique(std::move(entries)));
}

}  // namespace pdf
