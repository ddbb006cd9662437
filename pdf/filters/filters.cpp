// The filter chain of a stream.
#include "pdf/filters/filters.h"

#include "pdf/filters/codecs.h"
#include "pdf/object/error.h"

namespace pdf {
namespace {

enum class Filter { Flate, Lzw, Ascii85, AsciiHex, RunLength, Crypt, Image, Unknown };

// Names match case-sensitively, full or abbreviated. Codecs with no abbreviation repeat the full
// name.
Filter filterNamed(std::string_view name) {
  struct Known {
    std::string_view full, abbreviation;
    Filter filter;
  };
  static constexpr Known kKnown[] = {
      {"FlateDecode", "Fl", Filter::Flate},          {"LZWDecode", "LZW", Filter::Lzw},
      {"ASCII85Decode", "A85", Filter::Ascii85},     {"ASCIIHexDecode", "AHx", Filter::AsciiHex},
      {"RunLengthDecode", "RL", Filter::RunLength},  {"Crypt", "Crypt", Filter::Crypt},
      {"DCTDecode", "DCT", Filter::Image},           {"JPXDecode", "JPXDecode", Filter::Image},
      {"JBIG2Decode", "JBIG2Decode", Filter::Image}, {"CCITTFaxDecode", "CCF", Filter::Image},
  };
  for (const Known& k : kKnown)
    if (name == k.full || name == k.abbreviation) return k.filter;
  return Filter::Unknown;
}

}  // namespace

std::string applyFilters(std::string_view data, const std::vector<FilterSpec>& chain, size_t maxBytes,
                         bool* stoppedAtImage) {
  // Cleared first, so a caller sees false unless an image codec actually stopped the chain.
  if (stoppedAtImage) *stoppedAtImage = false;
  std::string held;  // the output of the last filter applied; `data` views it from then on
  for (const FilterSpec& spec : chain) {
    Filter filter = filterNamed(spec.name);
    if (filter == Filter::Image) {
      if (stoppedAtImage) *stoppedAtImage = true;
      break;
    }
    if (filter == Filter::Unknown) break;
    if (filter == Filter::Crypt) continue;  // the document has decrypted the data already
    std::string next;
    switch (filter) {
      // Only Flate and LZW output passes through unpredict with the stage's DecodeParms.
      case Filter::Flate: next = unpredict(inflate(data, maxBytes), spec.parms); break;
      case Filter::Lzw:
        // EarlyChange defaults to 1 when absent.
        next = unpredict(lzwDecode(data, spec.parms.get("EarlyChange").asInt(1) != 0, maxBytes), spec.parms);
        break;
      case Filter::Ascii85: next = ascii85Decode(data, maxBytes); break;
      case Filter::AsciiHex: next = asciiHexDecode(data, maxBytes); break;
      case Filter::RunLength: next = runLengthDecode(data, maxBytes); break;
      default: break;
    }
    // Decoding reads data, which may view held, so held is replaced only after the stage finishes.
    held = std::move(next);
    data = held;
  }
  // Also catches input that no stage decoded, including a chain stopped at once, when it is
  // already past the bound.
  if (data.size() > maxBytes) throw Error(ErrorKind::TooLarge);
  // When no stage ran, data still views the caller's buffer and is copied; otherwise held is moved
  // out.
  return held.data() == data.data() ? std::move(held) : std::string(data);
}

}  // namespace pdf
