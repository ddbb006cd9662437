// A font for the fitters' tests: every character it has is `advance` em
// wide; the characters in `missing` it does not have.
#pragma once

#include <string>
#include <string_view>

#include "engine/markup/kit.h"
#include "engine/text/text.h"

namespace engine::testing {

class FixedFont : public FontMetrics {
 public:
  explicit FixedFont(std::u32string missing = U"", double advance = 0.5)
      : missing_(std::move(missing)), advance_(advance) {}
  bool hasGlyph(char32_t cp) const override { return missing_.find(cp) == std::u32string::npos; }
  double width(std::string_view utf8, double size) const override {
    return static_cast<double>(toUtf32(utf8).size()) * advance_ * size;
  }

 private:
  std::u32string missing_;
  double advance_;
};

}  // namespace engine::testing
