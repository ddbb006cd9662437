/*
 * Checks unpredict against hand-worked rows for each PNG filter type and TIFF sample depth,
 * including short or padded rows and parameters that leave the data as it is. A small PNG encoder
 * with a random filter type per row then checks random images of several formats. The last test
 * runs the predictor after FlateDecode and LZW through applyFilters. Each case names itself in the
 * failure message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "pdf/filters/codecs.h"
#include "pdf/filters/filters.h"

namespace pdf {
namespace {

// Builds the four parameter entries that unpredict reads.
Dict predictorParms(int predictor, int colors, int bpc, int columns) {
  return Dict{{"Predictor", Object(predictor)},
              {"Colors", Object(colors)},
              {"BitsPerComponent", Object(bpc)},
              {"Columns", Object(columns)}};
}

// Makes byte strings from integers so zero bytes and values above 127 can be written plainly.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

struct PredictorCase {
  const char* what;
  Dict parms;
  std::string in, out;
};

TEST(Predictor, UndoesHandMadeRows) {
  // Worked case: in "PNG Paeth up-left" the second row's first byte predicts paeth(0, 5, 0) = 5,
  // giving 10, and its second paeth(10, 0, 5) = 5, the upper-left byte, giving 5. In "PNG 16 bits,
  // Sub" bytes add separately, so 1 + 255 wraps to 0 with no carry, while the TIFF 16-bit case
  // carries.
  const PredictorCase cases[] = {
      {"PNG None", predictorParms(10, 1, 8, 3), bytes({0, 7, 8, 9}), bytes({7, 8, 9})},
      {"PNG Sub", predictorParms(11, 1, 8, 3), bytes({1, 1, 1, 255}), bytes({1, 2, 1})},
      {"PNG Up", predictorParms(12, 1, 8, 3), bytes({0, 1, 2, 3, 2, 1, 1, 255}), bytes({1, 2, 3, 2, 3, 2})},
      {"PNG Average", predictorParms(13, 1, 8, 3), bytes({0, 10, 20, 30, 3, 1, 2, 3}), bytes({10, 20, 30, 6, 15, 25})},
      // Paeth picks up, up, then left.
      {"PNG Paeth", predictorParms(14, 1, 8, 3), bytes({0, 10, 20, 20, 4, 1, 1, 1}), bytes({10, 20, 20, 11, 21, 22})},
      {"PNG Paeth up-left", predictorParms(14, 1, 8, 2), bytes({0, 5, 0, 4, 5, 0}), bytes({5, 0, 10, 5})},
      {"PNG type per row, not per predictor", predictorParms(15, 1, 8, 2), bytes({1, 5, 5, 2, 1, 1}),
       bytes({5, 10, 6, 11})},
      {"PNG 3 colours, Sub", predictorParms(10, 3, 8, 2), bytes({1, 1, 2, 3, 1, 1, 1}), bytes({1, 2, 3, 2, 3, 4})},
      {"PNG 16 bits, Sub", predictorParms(10, 1, 16, 2), bytes({1, 1, 255, 0, 1}), bytes({1, 255, 1, 0})},
      {"PNG 1 bit, 10 columns", predictorParms(10, 1, 1, 10), bytes({0, 0xAA, 0xC0, 2, 0x01, 0x01}),
       bytes({0xAA, 0xC0, 0xAB, 0xC1})},
      {"PNG short last row", predictorParms(12, 1, 8, 3), bytes({0, 1, 2, 3, 2, 1}), bytes({1, 2, 3, 2})},
      {"PNG lone filter byte", predictorParms(12, 1, 8, 3), bytes({0, 1, 2, 3, 2}), bytes({1, 2, 3})},
      {"PNG unknown type reads as None", predictorParms(10, 1, 8, 2), bytes({9, 4, 5}), bytes({4, 5})},
      {"TIFF 8 bits, rows apart", predictorParms(2, 1, 8, 2), bytes({1, 1, 5, 1}), bytes({1, 2, 5, 6})},
      {"TIFF 3 colours", predictorParms(2, 3, 8, 2), bytes({1, 2, 3, 1, 1, 255}), bytes({1, 2, 3, 2, 3, 2})},
      {"TIFF 16 bits", predictorParms(2, 1, 16, 2), bytes({0x01, 0xFF, 0x00, 0x02}), bytes({0x01, 0xFF, 0x02, 0x01})},
      {"TIFF 4 bits", predictorParms(2, 1, 4, 4), bytes({0x11, 0x11, 0xF1}), bytes({0x12, 0x34, 0xF0})},
      {"TIFF 2 bits, 2 colours", predictorParms(2, 2, 2, 2), bytes({0x65}), bytes({0x6B})},
      {"TIFF 1 bit", predictorParms(2, 1, 1, 8), bytes({0x80, 0x40}), bytes({0xFF, 0x7F})},
      {"TIFF 1 bit, padded row", predictorParms(2, 1, 1, 4), bytes({0x8F}), bytes({0xFF})},
      {"TIFF short last row", predictorParms(2, 1, 8, 3), bytes({1, 1, 1, 4, 4}), bytes({1, 2, 3, 4, 8})},
      {"no predictor", predictorParms(1, 1, 8, 3), bytes({1, 1, 1}), bytes({1, 1, 1})},
      {"unknown predictor", predictorParms(5, 1, 8, 3), bytes({1, 1, 1}), bytes({1, 1, 1})},
      {"3 bits", predictorParms(12, 1, 3, 3), bytes({2, 1, 1}), bytes({2, 1, 1})},
      {"no colours", predictorParms(12, 0, 8, 3), bytes({2, 1, 1}), bytes({2, 1, 1})},
      {"no columns", predictorParms(2, 1, 8, -4), bytes({2, 1, 1}), bytes({2, 1, 1})},
      {"no parameters", Dict{}, bytes({2, 1, 1}), bytes({2, 1, 1})},
  };
  for (const PredictorCase& c : cases) EXPECT_EQ(unpredict(c.in, c.parms), c.out) << c.what;
}

// The PNG filters as an encoder applies them.
std::string pngEncode(const std::string& image, size_t row, size_t bpp, std::mt19937& rng) {
  std::string out;
  std::string up(row, '\0');
  auto paeth = [](int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  for (size_t at = 0; at < image.size(); at += row) {
    int type = int(rng() % 5);
    out.push_back(char(type));
    for (size_t j = 0; j < row; ++j) {
      int x = uint8_t(image[at + j]), a = j >= bpp ? uint8_t(image[at + j - bpp]) : 0, b = uint8_t(up[j]),
          c = j >= bpp ? uint8_t(up[j - bpp]) : 0;
      // Average halves a + b in integers, matching the decoder's shift.
      int pred = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
      // The char cast keeps the difference modulo 256, which the decoder's wrapping addition
      // undoes.
      out.push_back(char(x - pred));
    }
    // The next row predicts from this row's original bytes.
    up = image.substr(at, row);
  }
  return out;
}

TEST(Predictor, UndoesRandomPngRowsOfEveryFormat) {
  std::mt19937 rng(11);
  struct Format {
    int colors, bpc, columns;
    size_t row, bpp;
  };
  // row and bpp follow rowBytes and pixelBytes: 4 colours of 16 bits over 9 columns is 72 bytes
  // with 8 per pixel; 13 one-bit columns round up to 2 bytes; 2 colours of 4 bits over 5 columns
  // is 5 bytes with bpp 1.
  for (Format f : {Format{1, 8, 37, 37, 1}, Format{3, 8, 20, 60, 3}, Format{4, 16, 9, 72, 8}, Format{1, 1, 13, 2, 1},
                   Format{2, 4, 5, 5, 1}}) {
    std::string image(f.row * 25, '\0');
    for (char& c : image) c = char(rng());
    std::string coded = pngEncode(image, f.row, f.bpp, rng);
    // Predictor 10 is passed for every image though the rows carry types 0 to 4.
    EXPECT_EQ(unpredict(coded, predictorParms(10, f.colors, f.bpc, f.columns)), image)
        << f.colors << " colours, " << f.bpc << " bits";
  }
}

TEST(Predictor, AppliesAfterFlateAndLzw) {
  Dict parms = predictorParms(12, 1, 8, 3);
  // Two Up rows: 1 2 3 over zeros, then 1 1 1 over 1 2 3, giving 2 3 4.
  std::string rows = bytes({2, 1, 2, 3, 2, 1, 1, 1});
  EXPECT_EQ(applyFilters(deflate(rows), {{"FlateDecode", parms}}, 1000), bytes({1, 2, 3, 2, 3, 4}));
  // LZW codes 256, then the eight bytes one by one, then 257 (no wider codes needed).
  std::string lzwCoded;
  uint64_t acc = 0;
  int n = 0;
  // Appends each nine-bit code to acc and emits whole bytes from the top, most significant bit
  // first.
  auto put = [&](uint32_t code) {
    acc = (acc << 9) | code;
    n += 9;
    while (n >= 8) lzwCoded.push_back(char(acc >> (n -= 8)));
  };
  put(256);
  for (char c : rows) put(uint8_t(c));
  put(257);
  // The last partial byte is padded with zero bits.
  if (n) lzwCoded.push_back(char(acc << (8 - n)));
  // The filter is named "LZW" here, with the same parameters, and must give the same rows.
  EXPECT_EQ(applyFilters(lzwCoded, {{"LZW", parms}}, 1000), bytes({1, 2, 3, 2, 3, 4}));
}

}  // namespace
}  // namespace pdf
