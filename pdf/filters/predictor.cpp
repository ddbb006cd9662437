// The TIFF and PNG predictors of FlateDecode and LZWDecode.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pdf/filters/codecs.h"

namespace pdf {
namespace {

// Row geometry from the Colors, BitsPerComponent and Columns parameters, range-checked by
// unpredict before it is built.
struct RowFormat {
  int colors = 1;
  int bitsPerComponent = 8;
  size_t columns = 1;
  // Rows are padded to whole bytes: 1 colour, 1 bit, 10 columns is 10 bits, so 2 bytes.
  size_t rowBytes() const { return (size_t(colors) * bitsPerComponent * columns + 7) / 8; }
  // Byte distance to the same byte of the previous pixel, at least 1 for formats under a byte per
  // pixel; 3 colours of 16 bits give 6.
  size_t pixelBytes() const { return std::max<size_t>(1, size_t(colors) * bitsPerComponent / 8); }
};

uint8_t paeth(int a, int b, int c) {
  // Predicts a + b - c and returns whichever neighbour is nearest to it, ties going to a, then b.
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Every row starts with its own filter type; the predictor number itself
// (10 to 15) only names the encoder's choice.
std::string undoPng(const std::string& in, const RowFormat& f) {
  // Each encoded row is its filter-type byte followed by the row's bytes.
  const size_t row = f.rowBytes(), bpp = f.pixelBytes(), stride = row + 1;
  size_t rows = in.size() / stride, rest = in.size() % stride;
  // Full rows plus a trailing partial row minus its type byte; a lone type byte adds nothing.
  std::string out(rows * row + (rest > 1 ? rest - 1 : 0), '\0');
  // The row above the first row counts as zeros.
  std::vector<uint8_t> zeros(row, 0);
  const uint8_t* up = zeros.data();
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  const auto* src = reinterpret_cast<const uint8_t*>(in.data());
  // Stops once fewer than two bytes remain, so a trailing type byte with no data is dropped.
  for (size_t at = 0; at + 1 < in.size(); at += stride) {
    size_t n = std::min(row, in.size() - at - 1);  // the last row may be short
    uint8_t type = src[at];
    const uint8_t* s = src + at + 1;
    switch (type) {
      case 1:  // Sub
        for (size_t j = 0; j < n; ++j) o[j] = uint8_t(s[j] + (j >= bpp ? o[j - bpp] : 0));
        break;
      case 2:  // Up
        for (size_t j = 0; j < n; ++j) o[j] = uint8_t(s[j] + up[j]);
        break;
      case 3:  // Average
        // The sum is taken in int, so 255 + 255 does not wrap before halving.
        for (size_t j = 0; j < n; ++j) o[j] = uint8_t(s[j] + (((j >= bpp ? o[j - bpp] : 0) + up[j]) >> 1));
        break;
      case 4:  // Paeth
        for (size_t j = 0; j < n; ++j)
          o[j] = uint8_t(s[j] + (j >= bpp ? paeth(o[j - bpp], up[j], up[j - bpp]) : paeth(0, up[j], 0)));
        break;
      default:  // None, and unknown types read as None
        std::copy(s, s + n, o);
    }
    // The decoded row, not the encoded one, is the prior row for the next; rows follow each other
    // in out, so o[j - bpp] and up[j] read finished bytes.
    up = o;
    o += n;
  }
  return out;
}

// Horizontal differencing per component, within each row.
void undoTiff(std::string& data, const RowFormat& f) {
  const size_t row = f.rowBytes();
  auto* d = reinterpret_cast<uint8_t*>(data.data());
  // Works in place on contiguous rows with no type byte; the first pixel of each row is left as it
  // is.
  for (size_t at = 0; at < data.size(); at += row) {
    size_t n = std::min(row, data.size() - at);
    uint8_t* r = d + at;
    if (f.bitsPerComponent == 8) {
      for (size_t j = size_t(f.colors); j < n; ++j) r[j] = uint8_t(r[j] + r[j - f.colors]);
    } else if (f.bitsPerComponent == 16) {
      size_t step = 2 * size_t(f.colors);
      for (size_t j = step; j + 1 < n; j += 2) {
        // Big-endian samples are added with carry from the low byte into the high one, and the
        // uint8_t casts keep the sum modulo 65536: 0x01FF + 0x0002 gives 0x0201.
        unsigned v = ((r[j] << 8) | r[j + 1]) + ((r[j - step] << 8) | r[j - step + 1]);
        r[j] = uint8_t(v >> 8);
        r[j + 1] = uint8_t(v);
      }
    } else {
      // 1, 2 or 4 bits: samples packed from the high bit down.
      const int bpc = f.bitsPerComponent;
      const unsigned mask = (1u << bpc) - 1;
      // Sample s sits s × bpc bits below the row's high bit; with 4 bits, sample 1 is the low
      // nibble of byte 0.
      auto get = [&](size_t s) { return (r[s * bpc / 8] >> (8 - bpc - int(s * bpc % 8))) & mask; };
      auto set = [&](size_t s, unsigned v) {
        int shift = 8 - bpc - int(s * bpc % 8);
        uint8_t& b = r[s * bpc / 8];
        b = uint8_t((b & ~(mask << shift)) | ((v & mask) << shift));
      };
      // Limited to colors × columns samples so padding bits at the row's end stay untouched, and
      // to the bits present in a short last row.
      size_t samples = std::min(size_t(f.colors) * f.columns, n * 8 / bpc);
      for (size_t s = size_t(f.colors); s < samples; ++s) set(s, get(s) + get(s - f.colors));
    }
  }
}

}  // namespace

std::string unpredict(std::string data, const Dict& parms) {
  int64_t predictor = parms.get("Predictor").asInt(1);
  // Predictor 1, a missing Predictor and unknown numbers all return the data unchanged.
  if (predictor != 2 && (predictor < 10 || predictor > 15)) return data;
  int64_t colors = parms.get("Colors").asInt(1), bpc = parms.get("BitsPerComponent").asInt(8),
          columns = parms.get("Columns").asInt(1);
  // Bounds that no real image passes; beyond them the numbers describe no row.
  if (colors < 1 || colors > 32 || columns < 1 || columns > (int64_t(1) << 24)) return data;
  // Other depths, such as 3, also return the data unchanged.
  if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) return data;
  RowFormat f{int(colors), int(bpc), size_t(columns)};
  if (predictor == 2) {
    undoTiff(data, f);
    return data;
  }
  return undoPng(data, f);
}

}  // namespace pdf
