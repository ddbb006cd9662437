// Baseline JPEG encoding of a greyscale raster, for the scanned sheet. The
// encoder always writes three components (YCbCr), so the image is placed in
// PDF as DeviceRGB; its chroma is flat and costs next to nothing.
#pragma once

#include <string>
#include <vector>

namespace example {

std::string encodeGrayJpeg(const std::vector<unsigned char>& pixels, int width, int height, int quality);

}  // namespace example
