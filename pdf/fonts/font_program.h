// What text extraction needs from embedded font programs: their built-in
// encodings, glyph names and character maps. Damaged programs yield what
// could be read; nothing here throws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pdf {

// A Type 1 program's /Encoding (FontFile), as glyph names per code; nullopt
// when it uses StandardEncoding or has none that could be read.
std::optional<std::array<std::string, 256>> type1Encoding(std::string_view program);

struct CffProgram {
  bool cidKeyed = false;
  std::vector<std::string> glyphNames;  // by glyph id; empty for CID-keyed fonts
  std::vector<uint32_t> cids;           // by glyph id, CID-keyed fonts only
  // Built-in encoding as glyph names per code (empty where unused).
  std::array<std::string, 256> encoding;
};
std::optional<CffProgram> parseCff(std::string_view program);

struct TrueTypeProgram {
  // Character maps, code -> glyph id, as far as present.
  std::unordered_map<uint32_t, uint16_t> unicode;  // (3,1), (3,10) or (0,x)
  std::unordered_map<uint32_t, uint16_t> symbol;   // (3,0)
  std::unordered_map<uint32_t, uint16_t> mac;      // (1,0)
  std::vector<std::string> postNames;              // by glyph id, from 'post' format 2
  // The lowest Unicode value mapped to each glyph id (0 when none).
  std::vector<uint32_t> unicodeOfGlyph() const;
};
std::optional<TrueTypeProgram> parseTrueType(std::string_view program);

}  // namespace pdf
