/*
 * Encodes an 8-bit greyscale raster as JPEG into an in-memory string using the stb_image_write
 * single-header library. The library is compiled into this file as static functions, with two GCC
 * warnings silenced around its include.
 */
#include "tools/example/jpeg.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace example {

std::string encodeGrayJpeg(const std::vector<unsigned char>& pixels, int width, int height, int quality) {
  // The buffer must hold exactly one byte per pixel, row after row; a 3600 x 2400 raster needs
  // 8,640,000 bytes.
  if (pixels.size() != size_t(width) * size_t(height)) throw std::invalid_argument("raster size mismatch");
  std::string out;
  // The encoder may call this many times; each call appends one chunk to the string passed as the
  // context.
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
  };
  // One component per input pixel; stb returns zero on failure, which is turned into an exception.
  if (!stbi_write_jpg_to_func(sink, &out, width, height, 1, pixels.data(), quality))
    throw std::runtime_error("JPEG encoding failed");
  return out;
}

}  // namespace example
