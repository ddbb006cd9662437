// Failures of the PDF core. The message of an Error is user-facing text that
// the page shows unchanged; `kind` lets callers and tests tell them apart.
#pragma once

#include <stdexcept>
#include <string>

namespace pdf {

enum class ErrorKind { NotPdf, Damaged, Password, TooLarge, TooManyPages };

inline const char* messageFor(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotPdf: return "This file is not a PDF.";
    case ErrorKind::Damaged: return "This PDF is damaged and cannot be read.";
    case ErrorKind::Password: return "This PDF is protected by a password and cannot be read.";
    case ErrorKind::TooLarge: return "This PDF holds more data than can be read safely.";
    case ErrorKind::TooManyPages:
      return "This PDF has more than 10,000 pages, more than a plan set holds, and cannot be read.";
  }
  return "This PDF is damaged and cannot be read.";
}

class Error : public std::runtime_error {
 public:
  explicit Error(ErrorKind kind) : std::runtime_error(messageFor(kind)), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// The bound of a page's reading that a page went past.
enum class PageLimit { Memory, Work, Operators };

// Why a page was left unread, as the user reads it after "was not read: ".
inline const char* reasonFor(PageLimit limit) {
  switch (limit) {
    case PageLimit::Memory: return "its drawing needs more memory than one sheet may use";
    case PageLimit::Work: return "its drawing takes more work to read than one sheet may";
    case PageLimit::Operators: return "its drawing holds more operations than one sheet may";
  }
  return "its drawing holds more data than can be read safely";
}

// One page went past a bound of its reading. The page is lost, not the
// document: callers read the other pages on. Its message is TooLarge's.
class PageLimitError : public Error {
 public:
  explicit PageLimitError(PageLimit limit) : Error(ErrorKind::TooLarge), limit_(limit) {}
  PageLimit limit() const { return limit_; }
  const char* reason() const { return reasonFor(limit_); }

 private:
  PageLimit limit_;
};

// Limits that keep a hostile file from exhausting memory or the stack.
struct Limits {
  static constexpr int kMaxNesting = 256;  // arrays/dicts inside each other
  static constexpr int kMaxRefChain = 64;  // a ref resolving to a ref ...
  static constexpr int kMaxPageTreeDepth = 64;
  // Nodes visited while walking the page tree, pages included: far above
  // any real set, it ends a walk that damage or malice keeps going.
  static constexpr size_t kMaxPageTreeNodes = size_t(1) << 20;
  // Pages a document may have. The biggest plan sets hold a few hundred
  // sheets; a file past this is refused when it is opened, before any page
  // is read, as every page costs time and memory in the reading, the takeoff
  // and the marked-up copy. TooManyPages's message names the number.
  static constexpr size_t kMaxPages = 10'000;
  static constexpr size_t kMaxStreamBytes = size_t(256) << 20;  // decoded, per stream
  // Object streams decoded over the document's life: the structure is read
  // once, so this bounds only the work a file of compressed bombs can cause.
  // Page content is bounded per page by its reader instead.
  static constexpr size_t kMaxDocumentBytes = size_t(1) << 30;
};
static_assert(Limits::kMaxPages == 10'000, "the message of TooManyPages names the bound");

}  // namespace pdf
