// Fuzz entry: the first byte picks a filter (and for Flate and LZW a
// predictor), the rest is the stream data.
#include <cstddef>
#include <cstdint>

#include "pdf/filters/filters.h"
#include "pdf/object/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"FlateDecode", "LZWDecode", "ASCII85Decode", "ASCIIHexDecode",
                                       "RunLengthDecode"};
  uint8_t selector = bytes[0];
  pdf::FilterSpec spec{kNames[selector % 5], {}};
  if (selector & 0x10) {
    // Predictor, colours, bits and columns from the selector's high bits.
    static const int kBits[] = {1, 2, 4, 8, 16};
    spec.parms.set("Predictor", pdf::Object((selector & 0x20) ? 2 : 10 + (selector >> 6)));
    spec.parms.set("Colors", pdf::Object(1 + (selector >> 6)));
    spec.parms.set("BitsPerComponent", pdf::Object(kBits[(selector >> 5) % 5]));
    spec.parms.set("Columns", pdf::Object(1 + (selector & 0x0F)));
  }
  if (selector & 0x08) spec.parms.set("EarlyChange", pdf::Object(0));
  std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  try {
    pdf::applyFilters(data, {spec, spec}, size_t(1) << 24);
  } catch (const pdf::Error&) {}
  return 0;
}
