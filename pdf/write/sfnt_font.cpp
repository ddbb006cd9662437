#include "pdf/write/sfnt_font.h"

#include "pdf/write/asset_error.h"

namespace pdf {

std::shared_ptr<const SfntFont> SfntFont::load(std::string) {
  throw AssetError("Reading fonts is not yet implemented.");
}

uint16_t SfntFont::glyphFor(char32_t) const { return 0; }
uint16_t SfntFont::advance(uint16_t) const { return 0; }
double SfntFont::measure(std::string_view, double) const { return 0; }
std::string SfntFont::subset(const std::set<uint16_t>&) const {
  throw AssetError("Font subsetting is not yet implemented.");
}

std::string decodeWoff(std::string_view) { throw AssetError("WOFF decoding is not yet implemented."); }

}  // namespace pdf
