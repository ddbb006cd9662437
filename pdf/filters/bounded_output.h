// A decoder's output that never grows past its bound, neither in size nor in
// the memory reserved for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "pdf/object/error.h"

namespace pdf {

class BoundedOutput {
 public:
  explicit BoundedOutput(size_t maxBytes, size_t sizeHint = 0) : max_(maxBytes) {
    buf_.resize(std::min(maxBytes, sizeHint));
  }

  // Makes room for n more bytes; throws TooLarge when they would pass the bound.
  void need(size_t n) {
    if (n <= buf_.size() - len_) return;
    if (n > max_ - len_) throw Error(ErrorKind::TooLarge);
    // A fresh string of exactly the new size: growing in place could reserve
    // more than asked for.
    std::string grown(std::min(max_, std::max({len_ + n, buf_.size() * 2, size_t(4096)})), '\0');
    std::memcpy(grown.data(), buf_.data(), len_);
    buf_.swap(grown);
  }
  void push(char c) {
    if (len_ == buf_.size()) need(1);
    buf_[len_++] = c;
  }
  void append(const char* p, size_t n) {
    need(n);
    std::memcpy(buf_.data() + len_, p, n);
    len_ += n;
  }
  // Appends n bytes already in the output, starting at pos (pos + n <= size()).
  void repeat(size_t pos, size_t n) {
    need(n);
    std::memcpy(buf_.data() + len_, buf_.data() + pos, n);
    len_ += n;
  }
  size_t size() const { return len_; }
  char operator[](size_t i) const { return buf_[i]; }

  // Direct access for the inflater's inner loop: room() bytes may be written
  // at end(), then counted with grow().
  char* end() { return buf_.data() + len_; }
  const char* begin() const { return buf_.data(); }
  size_t room() const { return buf_.size() - len_; }
  void grow(size_t n) { len_ += n; }

  std::string take() {
    if (buf_.size() - len_ > len_ + 4096) return std::string(buf_.data(), len_);  // release the unused room
    buf_.resize(len_);
    return std::move(buf_);
  }

 private:
  size_t max_;
  size_t len_ = 0;
  std::string buf_;  // its size is the room reserved; len_ bytes are used
};

}  // namespace pdf
