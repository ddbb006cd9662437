// Tokens and direct objects of PDF syntax, shared by the file parser and the
// content-stream interpreter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/object/object.h"

namespace pdf {

enum class Tok : uint8_t {
  Eof,
  Int,
  Real,
  String,      // literal or hex; text holds the decoded bytes
  Name,        // text holds the decoded name without '/'
  ArrayOpen,   // [
  ArrayClose,  // ]
  DictOpen,    // <<
  DictClose,   // >>
  Keyword,     // a regular-character run that is not a number: operators, true, obj, R ...
  Junk,        // a stray delimiter such as ')' or '}' or '{'
};

struct Token {
  Tok kind = Tok::Eof;
  std::string text;  // string bytes, name, keyword
  int64_t i = 0;
  double r = 0;
  bool hex = false;
  bool overflow = false;  // a string or name longer than the lexer's bound: text is cut
  size_t start = 0;       // offset of the token in the buffer
};

inline bool isPdfWhite(unsigned char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}
inline bool isPdfDelim(unsigned char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}
inline bool isPdfRegular(unsigned char c) { return !isPdfWhite(c) && !isPdfDelim(c); }

class Lexer {
 public:
  explicit Lexer(std::string_view buf, size_t pos = 0) : buf_(buf), pos_(pos) {}

  // Reads the next token into tok (reusing its storage). Never throws.
  void next(Token& tok);
  void skipWhite();  // white space and comments
  size_t pos() const { return pos_; }
  void seek(size_t pos) { pos_ = pos < buf_.size() ? pos : buf_.size(); }
  std::string_view buffer() const { return buf_; }
  bool atEnd() const { return pos_ >= buf_.size(); }
  // Strings and names longer than this are still read past, but their text
  // is not kept whole (Token::overflow tells). Unbounded unless set.
  void setMaxTokenBytes(size_t bytes) { maxToken_ = bytes; }

 private:
  void readNumberOrKeyword(Token& tok);
  void readLiteralString(Token& tok);
  void readHexString(Token& tok);
  void readName(Token& tok);

  // Keeps a token's text within the bound while it is read.
  void bound(Token& tok) {
    if (tok.text.size() > maxToken_) {
      tok.overflow = true;
      std::string().swap(tok.text);
    }
  }

  std::string_view buf_;
  size_t pos_;
  size_t maxToken_ = SIZE_MAX;
};

// Reads one direct object from a lexer. With allowRefs, "N G R" becomes a
// Ref (the file parser); content streams pass false. A keyword that is not
// part of an object ends the read: it comes back in `stop` (kind Keyword)
// and the result is null. Nesting deeper than Limits::kMaxNesting is cut off.
class ObjectReader {
 public:
  ObjectReader(Lexer& lex, bool allowRefs) : lex_(lex), allowRefs_(allowRefs) {}

  // Returns false at end of input or on a stray keyword (then in stop()).
  bool read(Object& out);
  // Bounds what one read() may build, in bytes held (strings, names and the
  // slots of arrays and dictionaries). Past it the read ends as at the end
  // of input and exhausted() tells why. Unbounded unless set.
  void setBudget(size_t bytes) {
    budget_ = bytes;
    exhausted_ = false;
    lex_.setMaxTokenBytes(bytes);
  }
  bool exhausted() const { return exhausted_; }
  // What the last read() built, in the same measure.
  size_t lastCost() const { return cost_; }
  const Token& stop() const { return stop_; }
  // Moves the lexer back to the first token read ahead but not used, so the
  // caller can continue with the lexer (or its position) directly.
  void sync();

 private:
  bool readFrom(Token& tok, Object& out, int depth);
  Object readArray(int depth);
  Object readDict(int depth);
  void nextTok(Token& tok);
  bool charge(size_t bytes);  // false once the budget is spent

  Lexer& lex_;
  bool allowRefs_;
  Token stop_;
  // One-token look-ahead for "N G R".
  Token pending_[4];
  int pendingCount_ = 0;
  size_t budget_ = SIZE_MAX;
  size_t cost_ = 0;
  bool exhausted_ = false;
};

}  // namespace pdf
