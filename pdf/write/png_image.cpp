#include "pdf/write/png_image.h"

#include <stdexcept>

#include "pdf/write/asset_error.h"

namespace pdf {

PngImage decodePng(std::string_view) { throw AssetError("PNG decoding is not yet implemented."); }
Ref embedPng(FileWriter&, const PngImage&) { throw std::logic_error("not yet implemented"); }

}  // namespace pdf
