/*
 * Finds where an inline image's data ends inside a content stream. inlineImageDataLength counts
 * the bytes of unfiltered data from width, height, bits per component and colour components,
 * reading abbreviated keys first. findInlineImageEnd tries that length first, then scans for a
 * delimited EI after which the stream reads on as content. It returns the end of the data and the
 * position just past EI.
 */
#include "pdf/content/inline_image.h"

#include "pdf/content/operators.h"
#include "pdf/object/lexer.h"

namespace pdf {

namespace {

// Indexed, Separation and Pattern count as one component, since each sample is one index or tint;
// 0 means unknown.
int namedComponents(std::string_view n) {
  if (n == "G" || n == "DeviceGray" || n == "CalGray" || n == "I" || n == "Indexed" || n == "Separation" ||
      n == "Pattern")
    return 1;
  if (n == "RGB" || n == "DeviceRGB" || n == "CalRGB" || n == "Lab") return 3;
  if (n == "CMYK" || n == "DeviceCMYK") return 4;
  return 0;
}

// The depth cap stops endless chains of colour-space names that refer back through the resources.
int spaceComponents(const Document& doc, const Object& space, const Dict& resources, int depth) {
  if (depth > 4) return 0;
  Object s = doc.resolve(space);
  if (s.isName()) {
    if (int n = namedComponents(s.asName())) return n;
    Object named = doc.get(resources, "ColorSpace");
    const Object& entry = named.asDict().get(s.asName());
    // A name that is not a known family is looked up in the resources' /ColorSpace and followed.
    return entry.isNull() ? 0 : spaceComponents(doc, entry, resources, depth + 1);
  }
  const Array& a = s.asArray();
  if (a.empty()) return 0;
  const std::string family = doc.resolve(a[0]).asName();
  if (family == "ICCBased" && a.size() > 1) {
    int64_t n = doc.resolve(a[1]).asDict().get("N").asInt();
    return n >= 1 && n <= 4 ? int(n) : 0;
  }
  // DeviceN has as many components as its array of colorant names.
  if (family == "DeviceN" && a.size() > 1) return int(doc.resolve(a[1]).asArray().size());
  return namedComponents(family);
}

// After a candidate EI: does what follows read as content? Operands, then a
// known operator, or the end of the stream.
bool plausibleContinuation(std::string_view buf, size_t pos) {
  Lexer lex(buf, pos);
  Token tok;
  // Up to 16 tokens are tried; a stream that reads only operands that long is judged not to be
  // content.
  for (int i = 0; i < 16; ++i) {
    lex.next(tok);
    switch (tok.kind) {
      case Tok::Eof: return true;
      case Tok::Keyword: return lookupOperator(tok.text) != Operator::Unknown;
      case Tok::Junk: return false;
      default: break;
    }
  }
  return false;
}

}  // namespace

const Object& inlineImageEntry(const Dict& dict, std::string_view full, std::string_view abbr) {
  const Object& v = dict.get(abbr);
  return v.isNull() ? dict.get(full) : v;
}

int colorComponents(const Document& doc, const Object& space, const Dict& resources) {
  return spaceComponents(doc, space, resources, 0);
}

int64_t inlineImageDataLength(const Document& doc, const Dict& image, const Dict& resources) {
  const Object& filter = inlineImageEntry(image, "Filter", "F");
  // With any filter, the byte count cannot follow from the dimensions, so the length is unknown
  // (-1).
  if (!filter.isNull() && !(filter.isArray() && filter.asArray().empty())) return -1;
  int64_t w = inlineImageEntry(image, "Width", "W").asInt(-1);
  int64_t h = inlineImageEntry(image, "Height", "H").asInt(-1);
  // The 1<<20 bound keeps h * w * comps * bpc well within int64_t.
  if (w <= 0 || h <= 0 || w > (1 << 20) || h > (1 << 20)) return -1;
  int64_t bpc, comps;
  if (inlineImageEntry(image, "ImageMask", "IM").asBool()) {
    bpc = 1;
    comps = 1;
  } else {
    bpc = inlineImageEntry(image, "BitsPerComponent", "BPC").asInt(-1);
    comps = colorComponents(doc, inlineImageEntry(image, "ColorSpace", "CS"), resources);
    if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) return -1;
    if (comps <= 0) return -1;
  }
  // Each row is padded to whole bytes: w=5 as a 1-bit mask gives (5+7)/8 = 1 byte per row, and w=3
  // RGB at 8 bits gives 9.
  return h * ((w * comps * bpc + 7) / 8);
}

InlineImageEnd findInlineImageEnd(std::string_view buf, size_t dataStart, int64_t knownLength) {
  const size_t n = buf.size();
  // The computed length is trusted only if EI follows after optional whitespace and is not the
  // start of a longer token.
  if (knownLength >= 0 && dataStart + size_t(knownLength) <= n) {
    size_t p = dataStart + size_t(knownLength);
    while (p < n && isPdfWhite(uint8_t(buf[p]))) ++p;
    if (p + 1 < n && buf[p] == 'E' && buf[p + 1] == 'I' && (p + 2 >= n || !isPdfRegular(uint8_t(buf[p + 2]))))
      return {dataStart + size_t(knownLength), p + 2};
  }
  // Otherwise the first EI is taken that has whitespace (or the data start) before it, a delimiter
  // or the end after it, and content following it.
  for (size_t p = dataStart; p + 1 < n; ++p) {
    p = buf.find("EI", p);
    if (p == std::string_view::npos) break;
    bool before = p == dataStart || isPdfWhite(uint8_t(buf[p - 1]));
    bool after = p + 2 >= n || !isPdfRegular(uint8_t(buf[p + 2]));
    if (before && after && plausibleContinuation(buf, p + 2)) return {p, p + 2};
  }
  // With no acceptable EI, the data runs to the end of the buffer.
  return {n, n};
}

}  // namespace pdf
