/*
 * Turns UTF-8 text into two-byte character codes for a TrueType font, then writes that font into
 * the PDF as a Type0 font. encode() gives each new code point the next free code, starting at 1,
 * and records it in codes_ and characters_. write() reads characters_ to build the CIDToGIDMap,
 * the widths, the glyph subset and the ToUnicode CMap, so only characters encoded before write()
 * appear in the output. The constructor reserves the Type0 object number up front, so pages can
 * refer to the font before write() fills that object in.
 */
#include "pdf/write/embedded_font.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "pdf/crypto/md5.h"

namespace pdf {

namespace {

// Font units to the thousandths of text space that PDF font metrics use.
struct Scale {
  // Multiplier from font units to thousandths of an em, set to 1000 / unitsPerEm by write().
  // Results round to the nearest integer: with 2048 units per em, an advance of 1229 gives 600.
  double k;
  int64_t operator()(double units) const { return int64_t(std::lround(units * k)); }
};

// Four uppercase hex digits of the low 16 bits, as CMap entries use them; any higher bits are
// dropped.
std::string hex16(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", unsigned(v & 0xFFFF));
  return buf;
}

// UTF-16 in hex: a code point beyond the BMP becomes a surrogate pair. For example, U+1F600 leaves
// 0xF600 after the subtraction, giving D83D then DE00.
std::string utf16Hex(char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    return hex16(0xD800 + (c >> 10)) + hex16(0xDC00 + (c & 0x3FF));
  }
  return hex16(c);
}

// PDF font descriptor flags: fixed pitch, nonsymbolic, italic.
int64_t descriptorFlags(const SfntFont& f) { return (f.fixedPitch() ? 1 : 0) | 32 | (f.italicAngle() != 0 ? 64 : 0); }

}  // namespace

// Reads the lead byte to get the sequence length (110xxxxx gives two, 1110xxxx three, 11110xxx
// four). It masks the lead's payload bits with 0x7F >> len and shifts in six bits from each
// continuation byte. A continuation byte where a lead is expected, a lead cut off by the end of
// input, or a lead of F8 or above yields one U+FFFD for that one byte.
std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string out;
  // Each input byte yields at most one code point, so the byte count bounds the size of the
  // result.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = 0xFFFD;
    if (len == 1) {
      cp = c;
    } else if (len > 1 && i + size_t(len) <= utf8.size()) {
      cp = c & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        unsigned char cc = utf8[i + size_t(k)];
        // A byte that is not a continuation ends the sequence early. Only the bytes before it are
        // consumed, so it is read again as the next lead byte.
        if ((cc & 0xC0) != 0x80) {
          cp = 0xFFFD;
          len = k;
          break;
        }
        cp = (cp << 6) | (cc & 0x3F);
      }
    } else {
      len = 1;  // a stray byte stands for one replacement character
    }
    i += size_t(len);
    // Three- and four-byte sequences can still produce surrogates or values above U+10FFFF; these
    // are replaced too.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    out += cp;
  }
  return out;
}

EmbeddedFont::EmbeddedFont(FileWriter& file, std::shared_ptr<const SfntFont> font)
    : font_(std::move(font)), ref_(file.reserve()) {
  if (!font_) throw std::invalid_argument("no font to embed");
}

// Each character becomes a big-endian two-byte code: its existing code if it was seen before,
// otherwise the next free one. The first character ever encoded gets 00 01.
std::string EmbeddedFont::encode(std::string_view utf8) {
  std::string out;
  for (char32_t c : decodeUtf8(utf8)) {
    auto [it, added] = codes_.emplace(c, uint16_t(0));
    if (added) {
      // Codes stop at 0xFFFE. A new character past that limit is erased from codes_ again and
      // written as code 0, which CIDToGIDMap sends to glyph 0.
      if (characters_.size() >= 0xFFFE) {  // codes run out: the rest show as .notdef
        codes_.erase(it);
        out += std::string(2, '\0');
        continue;
      }
      characters_.push_back(c);
      it->second = uint16_t(characters_.size());
    }
    out += char(it->second >> 8);
    out += char(it->second & 0xFF);
  }
  return out;
}

// Hashes the PostScript name plus the UTF-16 hex of every character, in code order, with MD5. The
// first six digest bytes become letters A to Z by modulo 26, so the same characters encoded in the
// same order give the same tag.
std::string EmbeddedFont::subsetTag() const {
  std::string seed = font_->postScriptName();
  for (char32_t c : characters_) seed += utf16Hex(c);
  std::string digest = crypto::md5(seed);
  std::string tag;
  for (int i = 0; i < 6; ++i) tag += char('A' + uint8_t(digest[size_t(i)]) % 26);
  return tag;
}

void EmbeddedFont::write(FileWriter& file) const {
  const SfntFont& f = *font_;
  const Scale s{1000.0 / f.unitsPerEm()};
  std::set<uint16_t> glyphs;
  // CIDToGIDMap holds two bytes per CID in CID order. These first two bytes cover CID 0, so the
  // glyph for CID k sits at byte 2k.
  std::string cidToGid = std::string(2, '\0');  // code 0: .notdef
  Array widths;
  for (char32_t c : characters_) {
    // A character the font lacks resolves to glyph 0 but keeps its own CID, so ToUnicode still
    // maps it.
    uint16_t g = f.glyphFor(c);
    glyphs.insert(g);
    cidToGid += char(g >> 8);
    cidToGid += char(g & 0xFF);
    // Widths follow the order of characters_, that is CIDs 1, 2, 3 and so on, matching the /W
    // entry that starts at 1.
    widths.push_back(Object(s(f.advance(g))));
  }
  std::string program = f.subset(glyphs);
  const std::string baseFont = subsetTag() + "+" + f.postScriptName();

  Dict fileDict{{"Length1", Object(int64_t(program.size()))}};
  Ref fontFile = file.addStream(std::move(fileDict), std::move(program));
  Ref descriptor = file.add(Dict{
      {"Type", Object::name("FontDescriptor")},
      {"FontName", Object::name(baseFont)},
      {"Flags", Object(descriptorFlags(f))},
      {"FontBBox", Object(Array{Object(s(f.xMin())), Object(s(f.yMin())), Object(s(f.xMax())), Object(s(f.yMax()))})},
      {"ItalicAngle", Object(f.italicAngle())},
      {"Ascent", Object(s(f.ascent()))},
      {"Descent", Object(s(f.descent()))},
      {"CapHeight", Object(s(f.capHeight()))},
      // Not in the font; the usual estimate from the weight class.
      {"StemV", Object(int64_t(10 + 220 * (f.weightClass() - 50) / 900))},
      {"FontFile2", Object(fontFile)}});
  Ref map = file.addStream(Dict{}, cidToGid);
  Dict cidFont{{"Type", Object::name("Font")},
               {"Subtype", Object::name("CIDFontType2")},
               {"BaseFont", Object::name(baseFont)},
               {"CIDSystemInfo", Object(Dict{{"Registry", Object::string("Adobe")},
                                             {"Ordering", Object::string("Identity")},
                                             {"Supplement", Object(0)}})},
               {"FontDescriptor", Object(descriptor)},
               {"DW", Object(s(f.advance(0)))},
               {"CIDToGIDMap", Object(map)}};
  // With no characters encoded, /W is left out and every CID falls back to /DW, the advance of
  // glyph 0.
  if (!widths.empty()) cidFont.set("W", Object(Array{Object(1), Object(std::move(widths))}));
  Ref descendant = file.add(Object(std::move(cidFont)));

  // The codespace of two-byte codes from 0000 to FFFF matches the codes encode() emits under
  // Identity-H.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // Each bfchar block holds at most 100 entries, so 250 characters give blocks of 100, 100 and 50.
  // Entry k maps code k + 1 to characters_[k].
  for (size_t i = 0; i < characters_.size(); i += 100) {
    size_t n = std::min<size_t>(100, characters_.size() - i);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) cmap += '<' + hex16(uint32_t(k + 1)) + "> <" + utf16Hex(characters_[k]) + ">\n";
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  Ref toUnicode = file.addStream(Dict{}, cmap);

  // The Type0 dictionary goes into the object reserved in the constructor, after every object it
  // refers to has been added.
  file.set(ref_, Dict{{"Type", Object::name("Font")},
                      {"Subtype", Object::name("Type0")},
                      {"BaseFont", Object::name(baseFont)},
                      {"Encoding", Object::name("Identity-H")},
                      {"DescendantFonts", Object(Array{Object(descendant)})},
                      {"ToUnicode", Object(toUnicode)}});
}

}  // namespace pdf
