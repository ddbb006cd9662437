// Failures of the files the writer embeds: a font or an image whose bytes
// cannot be read (as when a server answers a missing file with a page of its
// own). The message is user-facing text.
#pragma once

#include <stdexcept>
#include <string>

namespace pdf {

class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pdf
