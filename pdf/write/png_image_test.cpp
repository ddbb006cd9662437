// PNG images written here in every colour type, bit depth, row filter and
// interlacing, decoded and compared with ImageMagick's reading of the same
// bytes; then one with alpha drawn into a PDF and its pixels probed.
#include "pdf/write/png_image.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/filters/filters.h"
#include "pdf/write/asset_error.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/document_builder.h"
#include "pdf/write/test_tools.h"

namespace pdf {
namespace {

// The standard CRC-32 with the reflected polynomial 0xEDB88320, computed bit by bit; 0 - (c & 1)
// is all ones when the low bit is set and zero otherwise. decodePng never reads it, but other
// readers of these files may.
uint32_t crc32(std::string_view data) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

// Appends v as four bytes, most significant first.
void put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xFF);
}

// Writes the data's length, then the type and data, then the CRC of the type and data, which
// leaves the length out.
void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, uint32_t(data.size()));
  std::string body = std::string(type) + data;
  png += body;
  put32(png, crc32(body));
}

struct PngCase {
  const char* label;
  int colorType, depth;
  int filter;  // 0..4 for every row, -1: each row the next filter in turn
  bool interlace = false;
  bool transparency = false;  // tRNS (types 0, 2, 3)
};

// Samples per pixel for each colour type, kept in step with Header::channels in the decoder.
int channelsOf(int colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// A pattern sample for pixel (x, y), channel c, at the case's depth. At 16
// bits the low byte is 0x80, where truncating and rounding to 8 bits agree
// (decoders differ there) but a swapped byte order shows.
uint16_t sample(const PngCase& p, int x, int y, int c) {
  // Varies with x, y, the channel and x * y, so neighbouring samples differ and no filter predicts
  // every byte exactly.
  const int pattern = x * 37 + y * 91 + c * 53 + (x * y) % 7;
  // The high byte carries the pattern: pattern 300 gives 300 % 256 = 44, so the sample is 0x2C80.
  if (p.depth == 16) return uint16_t((pattern % 256) << 8 | 0x80);
  // Palette indexes run 0 to 5 so every one has an entry in the six-entry PLTE below.
  const int max = p.colorType == 3 ? 5 : (1 << p.depth) - 1;  // six palette entries
  return uint16_t(pattern % (max + 1));
}

uint8_t paethOf(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

std::string makePng(const PngCase& p, int w, int h) {
  const int ch = channelsOf(p.colorType);
  const size_t bpp = std::max(1, ch * p.depth / 8);
  struct Pass {
    int x0, y0, dx, dy;
  };
  std::vector<Pass> passes = p.interlace ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
  std::string rows;
  int rowNumber = 0;
  for (const Pass& pass : passes) {
    // Passes with no pixels are skipped, just as the decoder skips them.
    if (w <= pass.x0 || h <= pass.y0) continue;
    const int pw = (w - pass.x0 + pass.dx - 1) / pass.dx, ph = (h - pass.y0 + pass.dy - 1) / pass.dy;
    const size_t stride = (size_t(pw) * ch * p.depth + 7) / 8;
    // Each pass filters its first row against zeros, as unfilter restarts with no previous row for
    // each pass.
    std::string prev(stride, '\0');
    for (int y = 0; y < ph; ++y) {
      std::string raw(stride, '\0');
      for (int x = 0; x < pw; ++x)
        for (int c = 0; c < ch; ++c) {
          uint16_t v = sample(p, pass.x0 + x * pass.dx, pass.y0 + y * pass.dy, c);
          size_t i = size_t(x) * ch + c;
          if (p.depth == 16) {
            raw[2 * i] = char(v >> 8);
            raw[2 * i + 1] = char(v);
          } else if (p.depth == 8) {
            raw[i] = char(v);
          } else {
            size_t bit = i * p.depth;
            // Sub-byte samples are packed high bits first; raw starts zeroed, so OR places each
            // one.
            raw[bit / 8] = char(uint8_t(raw[bit / 8]) | (v << (8 - p.depth - bit % 8)));
          }
        }
      // With -1 the filter cycles through 0 to 4 by a row counter that runs across passes rather
      // than restarting in each.
      const int f = p.filter >= 0 ? p.filter : rowNumber % 5;
      ++rowNumber;
      std::string out(stride, '\0');
      for (size_t i = 0; i < stride; ++i) {
        int a = i >= bpp ? uint8_t(raw[i - bpp]) : 0, b = uint8_t(prev[i]), c = i >= bpp ? uint8_t(prev[i - bpp]) : 0;
        // Predictions come from the unfiltered neighbours, and the difference wraps modulo 256; (a
        // + b) / 2 equals the decoder's shift because both are non-negative.
        int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paethOf(a, b, c) : 0;
        out[i] = char(uint8_t(raw[i]) - pred);
      }
      rows += char(f);
      rows += out;
      prev = raw;
    }
  }
  std::string png("\x89PNG\r\n\x1A\n", 8), ihdr;
  put32(ihdr, uint32_t(w));
  put32(ihdr, uint32_t(h));
  // Compression and filter method 0, then 1 for Adam7 interlacing.
  ihdr += {char(p.depth), char(p.colorType), 0, 0, char(p.interlace ? 1 : 0)};
  chunk(png, "IHDR", ihdr);
  if (p.colorType == 3) {
    // Six three-byte entries, matching palette indexes 0 to 5.
    chunk(png, "PLTE", std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00\x10\x20\x30\xF0\xE0\xD0", 18));
    if (p.transparency) chunk(png, "tRNS", std::string("\x00\x80\xFF\x40", 4));  // the last two stay opaque
  } else if (p.transparency && p.colorType == 0) {
    // The gray tRNS value is the sample of pixel (1, 0), so in images wider than one pixel at
    // least that pixel becomes transparent.
    chunk(png, "tRNS", std::string({0, char(sample(p, 1, 0, 0))}));
  } else if (p.transparency && p.colorType == 2) {
    std::string t;
    // The RGB tRNS colour is that of pixel (2, 1), written as three 16-bit values.
    for (int c = 0; c < 3; ++c) t += {char(sample(p, 2, 1, c) >> 8), char(sample(p, 2, 1, c))};
    chunk(png, "tRNS", t);
  }
  // Split over two IDAT chunks, as encoders do.
  std::string z = deflate(rows);
  // The compressed data is split in two so the decoder must join IDAT chunks before inflating.
  chunk(png, "IDAT", z.substr(0, z.size() / 2));
  chunk(png, "IDAT", z.substr(z.size() / 2));
  chunk(png, "IEND", "");
  return png;
}

// Lays the image out as RGBA bytes, the form ImageMagick prints: gray repeated in all three
// channels and 255 when there is no alpha.
std::string rgbaOf(const PngImage& img) {
  std::string out;
  for (size_t i = 0; i < size_t(img.width) * size_t(img.height); ++i) {
    for (int c = 0; c < 3; ++c) out += img.gray ? img.pixels[i] : img.pixels[3 * i + size_t(c)];
    out += img.alpha.empty() ? char(255) : img.alpha[i];
  }
  return out;
}

TEST(Png, DecodesEveryColourTypeDepthAndFilterAsImageMagickDoes) {
  if (!test::haveTool("convert -version")) GTEST_SKIP() << "ImageMagick is not installed";
  const PngCase cases[] = {
      {"gray 1-bit", 0, 1, 0},
      {"gray 2-bit", 0, 2, 1},
      {"gray 4-bit tRNS", 0, 4, 2, false, true},
      {"gray 8-bit", 0, 8, 3},
      {"gray 16-bit", 0, 16, 4},
      {"rgb none", 2, 8, 0},
      {"rgb sub", 2, 8, 1},
      {"rgb up", 2, 8, 2},
      {"rgb average", 2, 8, 3},
      {"rgb paeth", 2, 8, 4},
      {"rgb 16-bit mixed", 2, 16, -1},
      {"rgb tRNS", 2, 8, -1, false, true},
      {"palette 1-bit", 3, 1, -1},
      {"palette 4-bit tRNS", 3, 4, -1, false, true},
      {"palette 8-bit interlaced", 3, 8, -1, true, true},
      {"gray+alpha", 4, 8, -1},
      {"gray+alpha 16-bit", 4, 16, 4},
      {"rgba", 6, 8, -1},
      {"rgba 16-bit interlaced", 6, 16, -1, true},
      {"rgba interlaced", 6, 8, 4, true},
  };
  struct Decoded {
    std::string label;
    PngImage image;
    int tolerance;
  };
  std::vector<Decoded> decoded;
  std::string files;
  for (const PngCase& c : cases) {
    // 13 by 7 gives every Adam7 pass pixels plus rows ending mid-byte, 1 by 1 leaves six passes
    // empty, and 3 by 9 is narrow and tall.
    for (auto [w, h] : {std::pair{13, 7}, std::pair{1, 1}, std::pair{3, 9}}) {
      std::string label = std::string(c.label) + " " + std::to_string(w) + "x" + std::to_string(h);
      SCOPED_TRACE(label);
      std::string png = makePng(c, w, h);
      PngImage img;
      ASSERT_NO_THROW(img = decodePng(png));
      ASSERT_EQ(img.width, w);
      ASSERT_EQ(img.height, h);
      EXPECT_EQ(img.gray, c.colorType == 0 || c.colorType == 4);
      const bool hasAlpha = c.colorType == 4 || c.colorType == 6 || c.transparency;
      // With tRNS the alpha may still be empty when no pixel matches, so only the cases without
      // any alpha are checked.
      if (!hasAlpha) { EXPECT_TRUE(img.alpha.empty()); }
      // The png: prefix makes ImageMagick read each file as PNG whatever its name.
      files += " 'png:" + test::writeTemp("case" + std::to_string(decoded.size()) + ".png", png) + "'";
      // ImageMagick reduces 16-bit samples through floating point and may
      // land one step off; everything else must match exactly.
      decoded.push_back({label, std::move(img), c.depth == 16 ? 1 : 0});
    }
  }
  // One run of ImageMagick for every file: their pixels one after another.
  const std::string expected = test::toolOutput("convert" + files + " -depth 8 rgba:-");
  size_t at = 0;
  for (const Decoded& d : decoded) {
    SCOPED_TRACE(d.label);
    const std::string got = rgbaOf(d.image);
    ASSERT_LE(at + got.size(), expected.size());
    int off = 0;
    // Counts samples that differ by more than the case's tolerance.
    for (size_t i = 0; i < got.size(); ++i) off += std::abs(uint8_t(got[i]) - uint8_t(expected[at + i])) > d.tolerance;
    EXPECT_EQ(off, 0) << "samples that differ from ImageMagick's";
    at += got.size();
  }
  // Every byte ImageMagick printed must be accounted for.
  EXPECT_EQ(at, expected.size());
}

TEST(Png, RefusesWhatIsNoUsablePng) {
  PngCase rgb{"rgb", 2, 8, 1};
  std::string good = makePng(rgb, 13, 7);
  std::string badDepth = good;
  // Byte 24 follows the signature (8), the IHDR length and type (8) and width and height (8), so
  // it is the bit depth.
  badDepth[24] = 3;  // IHDR bit depth 3
  std::string huge = good;
  // Byte 16 is the top byte of the width, making it at least 0x7F000000; times a height of 7 this
  // is far above 2^22.
  huge[16] = 0x7F;  // width near 2^31
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"an error page", "<!doctype html><title>404</title>"},
      {"JPEG", "\xFF\xD8\xFF\xE0" + std::string(40, '\0')},
      {"signature only", std::string("\x89PNG\r\n\x1A\n", 8)},
      {"truncated data", good.substr(0, good.size() - 30)},
      {"bit depth 3", badDepth},
      {"too large", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(decodePng(c.bytes), AssetError);
  }
}

TEST(Png, EmbeddedWithItsAlphaAsASoftMask) {
  if (!test::haveTool("pdftoppm -v")) GTEST_SKIP() << "poppler is not installed";
  // Left half opaque red, right half half-transparent blue, as RGBA.
  std::string rows;
  // Each row is filter byte 0 followed by eight RGBA pixels.
  for (int y = 0; y < 4; ++y) {
    rows += '\0';
    for (int x = 0; x < 8; ++x) rows += x < 4 ? std::string("\xFF\x00\x00\xFF", 4) : std::string("\x00\x00\xFF\x80", 4);
  }
  std::string png("\x89PNG\r\n\x1A\n", 8), ihdr;
  put32(ihdr, 8);
  put32(ihdr, 4);
  ihdr += {8, 6, 0, 0, 0};
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", deflate(rows));
  chunk(png, "IEND", "");

  DocumentBuilder doc;
  Ref image = embedPng(doc.objects(), decodePng(png));
  ContentBuilder cb;
  // The image's unit square is scaled to 160 by 80 points and placed at (20, 20).
  cb.paintXObject("Im", 160, 0, 0, 80, 20, 20);  // 8x4 pixels to 160x80 points
  doc.addPage({200, 120, 0, cb.take(), Object(Dict{{"XObject", Object(Dict{{"Im", Object(image)}})}})});
  std::string path = test::writeTemp("png.pdf", doc.save());
  EXPECT_TRUE(test::qpdfClean(path));
  test::Rendering page(path, 1);
  ASSERT_GT(page.width(), 0);
  auto at = [&](int x, int y) { return page.rgb(x, y); };
  EXPECT_EQ(at(60, 60), (std::array<int, 3>{255, 0, 0}));
  // Blue with alpha 0x80 (128 of 255) over white leaves red and green near 255 * 127 / 255 = 127
  // and blue at 255.
  std::array<int, 3> blend = at(140, 60);  // half blue over the white page
  EXPECT_NEAR(blend[0], 127, 3);
  EXPECT_NEAR(blend[1], 127, 3);
  EXPECT_EQ(blend[2], 255);
  // A point outside the image shows the white page.
  EXPECT_EQ(at(10, 10), (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
}  // namespace pdf
