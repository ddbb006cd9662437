/*
 * Decodes PNG bytes into 8-bit samples plus an optional alpha plane, and embeds such an image in a
 * PDF as an image XObject. decodePng walks the chunks, keeping the header, palette, transparency
 * data and the concatenated image data; it then checks the header against the allowed colour type
 * and depth pairs and a pixel limit, and inflates the data. For each pass (one, or seven with
 * Adam7) it undoes the row filters in place and scatters the samples to their image positions. A
 * final loop scales every sample to 8 bits, resolves palette indexes and works out alpha, keeping
 * the alpha plane only when some pixel is not fully opaque. embedPng checks the sizes and writes
 * the image stream, with the alpha as a separate grayscale image referenced as /SMask.
 */
#include "pdf/write/png_image.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "pdf/filters/filters.h"
#include "pdf/object/error.h"
#include "pdf/write/asset_error.h"

namespace pdf {

namespace {

constexpr const char* kNotPng = "This image is not a PNG file.";
constexpr const char* kDamaged = "This PNG image is damaged and cannot be used.";
// 2048 by 2048 pixels: far more than any mark or logo, and a bound on what a
// hostile header can make the decoder allocate (in WebAssembly too).
constexpr uint64_t kMaxPixels = uint64_t(1) << 22;

// Reads a big-endian 32-bit value; the caller must keep at + 3 inside d, which the chunk loop's
// bound and the IHDR length check ensure.
uint32_t be32(std::string_view d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
         uint8_t(d[at + 3]);
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  // Samples per pixel for each colour type; an unknown type gives 0, which valid() rejects.
  int channels() const {
    switch (colorType) {
      case 0:
      case 3: return 1;
      case 2: return 3;
      case 4: return 2;
      case 6: return 4;
    }
    return 0;
  }
  // Bytes in one row of w pixels, rounded up to whole bytes: 13 RGB pixels at 8 bits give 39, and
  // 13 gray pixels at 1 bit give (13 + 7) / 8 = 2.
  size_t stride(uint32_t w) const { return (size_t(w) * size_t(channels()) * size_t(depth) + 7) / 8; }
  bool valid() const {
    // Interlace 0 means none and 1 means Adam7; each colour type then admits only its own set of
    // depths.
    if (!width || !height || interlace > 1) return false;
    switch (colorType) {
      case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
      case 2:
      case 4:
      case 6: return depth == 8 || depth == 16;
    }
    return false;
  }
};

// Predicts from left (a), above (b) and upper-left (c) by choosing the one nearest a + b - c, with
// ties going to a and then to b. For a=10, b=20, c=15: p=15, pa=5, pb=5, pc=0, so c is chosen.
uint8_t paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row filters of one (sub)image in place; `rows` holds each row's
// filter byte followed by its bytes.
void unfilter(std::string& rows, size_t at, size_t stride, uint32_t height, size_t bpp) {
  auto* base = reinterpret_cast<uint8_t*>(rows.data()) + at;
  const uint8_t* prev = nullptr;
  for (uint32_t y = 0; y < height; ++y) {
    // Each row starts with its filter type; any value above 4 marks the image as damaged.
    uint8_t type = base[0];
    uint8_t* row = base + 1;
    for (size_t i = 0; i < stride; ++i) {
      // a is the already unfiltered byte bpp positions back in this row, b the same byte of the
      // previous row and c that row's byte bpp back; each is 0 past the edge, so the first row and
      // first pixel predict from zero.
      int a = i >= bpp ? row[i - bpp] : 0, b = prev ? prev[i] : 0, c = prev && i >= bpp ? prev[i - bpp] : 0;
      switch (type) {
        case 0: break;
        case 1: row[i] = uint8_t(row[i] + a); break;
        case 2: row[i] = uint8_t(row[i] + b); break;
        case 3: row[i] = uint8_t(row[i] + ((a + b) >> 1)); break;
        case 4: row[i] = uint8_t(row[i] + paeth(a, b, c)); break;
        default: throw AssetError(kDamaged);
      }
    }
    // The row just restored becomes the reference for Up, Average and Paeth on the next row; each
    // call starts a pass with no previous row.
    prev = row;
    base += stride + 1;
  }
}

}  // namespace

PngImage decodePng(std::string_view bytes) {
  if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) throw AssetError(kNotPng);
  Header h;
  std::string palette, trns, idat;
  bool seenHeader = false, ended = false;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes beyond
  // the data; the CRC is never read. The walk stops at IEND or when fewer than 12 bytes remain.
  for (size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const uint32_t length = be32(bytes, at);
    // Written as a subtraction so a huge length cannot wrap the sum; the loop bound keeps size -
    // at - 12 from wrapping.
    if (length > bytes.size() - at - 12) throw AssetError(kDamaged);
    std::string_view type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, length);
    // Any other chunk type is skipped, and so is an IHDR shorter than 13 bytes; a later IHDR
    // overwrites an earlier one.
    if (type == "IHDR" && length >= 13) {
      h.width = be32(data, 0);
      h.height = be32(data, 4);
      h.depth = uint8_t(data[8]);
      h.colorType = uint8_t(data[9]);
      h.interlace = uint8_t(data[12]);
      seenHeader = true;
    } else if (type == "PLTE") {
      palette = std::string(data);
    } else if (type == "tRNS") {
      trns = std::string(data);
    } else if (type == "IDAT") {
      // IDAT chunks form a single zlib stream only once joined, since encoders may split it at any
      // byte.
      idat.append(data);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + size_t(length);
  }
  if (!seenHeader) throw AssetError(kNotPng);
  // The pixel count is computed in 64 bits, so even 2^32 - 1 squared cannot wrap; anything above
  // 2^22 pixels is refused before any buffer is sized from it.
  if (!h.valid() || uint64_t(h.width) * h.height > kMaxPixels) throw AssetError(kDamaged);
  // A palette image needs at least one complete three-byte entry.
  if (h.colorType == 3 && palette.size() < 3) throw AssetError(kDamaged);

  // The passes of Adam7 (or the one pass of a plain image): origin and step.
  struct Pass {
    uint32_t x0, y0, dx, dy;
  };
  static constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static constexpr Pass kWhole[1] = {{0, 0, 1, 1}};
  const Pass* passes = h.interlace ? kAdam7 : kWhole;
  const int passCount = h.interlace ? 7 : 1;
  size_t expected = 0;
  for (int p = 0; p < passCount; ++p) {
    // Columns x0, x0 + dx, ... below the width, rounded up: width 13 in the pass with x0 4 and dx
    // 8 gives (13 - 4 + 7) / 8 = 2, columns 4 and 12. When the width is at most x0 the subtraction
    // wraps, hence the guard on the next line.
    uint32_t pw = (h.width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx;
    uint32_t ph = (h.height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy;
    // Each row of a pass adds its filter byte; a pass with no pixels adds nothing.
    if (h.width > passes[p].x0 && h.height > passes[p].y0) expected += (h.stride(pw) + 1) * ph;
  }
  std::string raw;
  // Any decoding Error from the filter becomes the damaged-image message shown to users.
  try {
    // Some encoders leave a little more than the rows; it is ignored.
    raw = applyFilters(idat, {FilterSpec{"FlateDecode", {}}}, expected + 65536);
  } catch (const Error&) { throw AssetError(kDamaged); }
  // Checked before unfiltering, so every pass's rows lie inside raw.
  if (raw.size() < expected) throw AssetError(kDamaged);

  const int channels = h.channels();
  // The distance in bytes that filters look back: 6 for 16-bit RGB, 3 for 8-bit RGB, and at least
  // 1 even when a pixel is smaller than a byte.
  const size_t bpp = std::max<size_t>(1, size_t(channels) * size_t(h.depth) / 8);
  const size_t pixels = size_t(h.width) * h.height;
  // Every pixel's samples at their own depth, in image order.
  std::vector<uint16_t> samples(pixels * size_t(channels));
  size_t at = 0;
  for (int p = 0; p < passCount; ++p) {
    const Pass& pass = passes[p];
    if (h.width <= pass.x0 || h.height <= pass.y0) continue;
    uint32_t pw = (h.width - pass.x0 + pass.dx - 1) / pass.dx;
    uint32_t ph = (h.height - pass.y0 + pass.dy - 1) / pass.dy;
    const size_t stride = h.stride(pw);
    // The pass's rows are unfiltered in place in raw before their samples are read.
    unfilter(raw, at, stride, ph, bpp);
    for (uint32_t y = 0; y < ph; ++y) {
      const auto* row = reinterpret_cast<const uint8_t*>(raw.data()) + at + (stride + 1) * y + 1;
      for (uint32_t x = 0; x < pw; ++x) {
        // The pass pixel (x, y) sits at image row y0 + y * dy and column x0 + x * dx; dest is its
        // first sample.
        size_t dest = ((size_t(pass.y0) + size_t(y) * pass.dy) * h.width + pass.x0 + size_t(x) * pass.dx) * channels;
        for (int c = 0; c < channels; ++c) {
          size_t index = size_t(x) * channels + size_t(c);
          uint16_t v;
          if (h.depth == 16) {
            v = uint16_t(row[2 * index] << 8 | row[2 * index + 1]);
          } else if (h.depth == 8) {
            v = row[index];
          } else {
            size_t bit = index * size_t(h.depth);
            // Samples narrower than a byte are packed high bits first: at depth 2, sample index 5
            // starts at bit 10, so byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
            v = uint16_t((row[bit / 8] >> (8 - h.depth - bit % 8)) & ((1 << h.depth) - 1));
          }
          samples[dest + size_t(c)] = v;
        }
      }
    }
    at += (stride + 1) * ph;
  }

  PngImage img;
  img.width = int(h.width);
  img.height = int(h.height);
  // Gray and gray-with-alpha keep one colour channel; palette and RGB types give three.
  img.gray = h.colorType == 0 || h.colorType == 4;
  const int colorChannels = img.gray ? 1 : 3;
  img.pixels.resize(pixels * size_t(colorChannels));
  std::string alpha(pixels, char(255));
  bool translucent = false;
  // The largest sample at this depth, used to stretch low depths to 0..255: a 4-bit 15 becomes 255
  // and 7 becomes 7 * 255 / 15 = 119.
  const int maxValue = (1 << h.depth) - 1;
  auto to8 = [&](uint16_t v) {
    return uint8_t(h.depth == 16  ? v >> 8
                   : h.depth == 8 ? v
                                  : v * 255 / maxValue);  // 16 bits: the high byte, as libpng strips
  };
  // The i-th big-endian 16-bit value of tRNS, or 0 when tRNS is too short to hold it.
  auto trns16 = [&](size_t i) {
    return trns.size() >= 2 * i + 2 ? uint16_t(uint8_t(trns[2 * i]) << 8 | uint8_t(trns[2 * i + 1])) : uint16_t(0);
  };
  for (size_t i = 0; i < pixels; ++i) {
    const uint16_t* s = &samples[i * size_t(channels)];
    uint8_t a = 255;
    switch (h.colorType) {
      case 0:
        img.pixels[i] = char(to8(s[0]));
        // A gray pixel whose raw sample, before scaling, equals the tRNS value becomes fully
        // transparent.
        if (trns.size() >= 2 && s[0] == trns16(0)) a = 0;
        break;
      case 4:
        img.pixels[i] = char(to8(s[0]));
        a = to8(s[1]);
        break;
      case 2:
      case 6:
        for (int c = 0; c < 3; ++c) img.pixels[i * 3 + size_t(c)] = char(to8(s[c]));
        if (h.colorType == 6) a = to8(s[3]);
        else if (trns.size() >= 6 && s[0] == trns16(0) && s[1] == trns16(1) && s[2] == trns16(2)) a = 0;
        break;
      case 3: {
        // For palette images the single sample is the palette index.
        size_t index = s[0];
        // An index past the palette is black, as most decoders show it.
        for (int c = 0; c < 3; ++c)
          img.pixels[i * 3 + size_t(c)] = 3 * index + 2 < palette.size() ? palette[3 * index + size_t(c)] : '\0';
        // tRNS holds one alpha byte per palette entry; entries past its end stay opaque.
        if (index < trns.size()) a = uint8_t(trns[index]);
        break;
      }
    }
    alpha[i] = char(a);
    translucent = translucent || a != 255;
  }
  // With no pixel below 255 the alpha plane is left empty, so embedPng writes no soft mask.
  if (translucent) img.alpha = std::move(alpha);
  return img;
}

Ref embedPng(FileWriter& file, const PngImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * (image.gray ? 1 : 3))
    throw std::invalid_argument("image pixels do not match its size");
  Dict dict{{"Type", Object::name("XObject")},
            {"Subtype", Object::name("Image")},
            {"Width", Object(image.width)},
            {"Height", Object(image.height)},
            {"ColorSpace", Object::name(image.gray ? "DeviceGray" : "DeviceRGB")},
            {"BitsPerComponent", Object(8)}};
  if (!image.alpha.empty()) {
    if (image.alpha.size() != size_t(image.width) * size_t(image.height))
      throw std::invalid_argument("image alpha does not match its size");
    // The alpha is added first as its own 8-bit grayscale image of the same size, and its
    // reference becomes the colour image's /SMask.
    dict.set("SMask", Object(file.addStream(Dict{{"Type", Object::name("XObject")},
                                                 {"Subtype", Object::name("Image")},
                                                 {"Width", Object(image.width)},
                                                 {"Height", Object(image.height)},
                                                 {"ColorSpace", Object::name("DeviceGray")},
                                                 {"BitsPerComponent", Object(8)}},
                                            image.alpha)));
  }
  // Both streams use addStream's default Flate compression.
  return file.addStream(std::move(dict), image.pixels);
}

}  // namespace pdf
