// Failures of the PDF core. The message of an Error is user-facing text that
// the page shows unchanged; `kind` lets callers and tests tell them apart.
#pragma once

#include <stdexcept>
#include <string>

namespace pdf {

enum class ErrorKind { NotPdf, Damaged, Password, TooLarge };

inline const char* messageFor(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotPdf: return "This file is not a PDF.";
    case ErrorKind::Damaged: return "This PDF is damaged and cannot be read.";
    case ErrorKind::Password: return "This PDF is protected by a password and cannot be read.";
    case ErrorKind::TooLarge: return "This PDF holds more data than can be read safely.";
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

// Limits that keep a hostile file from exhausting memory or the stack.
struct Limits {
  static constexpr int kMaxNesting = 256;             // arrays/dicts inside each other
  static constexpr int kMaxRefChain = 64;             // a ref resolving to a ref ...
  static constexpr int kMaxPageTreeDepth = 64;
  static constexpr size_t kMaxStreamBytes = size_t(256) << 20;    // decoded, per stream
  static constexpr size_t kMaxDocumentBytes = size_t(1) << 30;    // decoded, per document
};

}  // namespace pdf
