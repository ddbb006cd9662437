// PNG images for a PDF: decoding (colour types 0, 2, 3, 4 and 6, bit depths
// 1 to 16, every filter, Adam7 interlacing, tRNS transparency) and embedding
// as an image XObject with its alpha as a soft mask.
//
//   PngImage png = decodePng(bytes);           // throws AssetError
//   Ref image = embedPng(doc.objects(), png);  // /SMask when it has alpha
//   std::string name = page.addXObject(image);
//   cb.paintXObject(name, w, 0, 0, h, x, y);   // the unit square scaled
#pragma once

#include <string>
#include <string_view>

#include "pdf/object/object.h"
#include "pdf/write/file_writer.h"

namespace pdf {

struct PngImage {
  int width = 0, height = 0;
  bool gray = false;   // one sample a pixel (DeviceGray), else three (DeviceRGB)
  std::string pixels;  // 8 bits a sample, rows top to bottom
  std::string alpha;   // 8 bits a pixel; empty when every pixel is opaque
};

// Throws AssetError ("This image is not a PNG file." and the like) for bytes
// that are no PNG or a damaged one.
PngImage decodePng(std::string_view bytes);

// Adds the image (and its soft mask) to `file`; returns the image's object.
Ref embedPng(FileWriter& file, const PngImage& image);

}  // namespace pdf
