// The predefined encodings of simple fonts as glyph names per code, and the
// standard name tables of CFF and TrueType font programs.
#pragma once

#include <optional>
#include <string_view>

namespace pdf {

enum class BaseEncoding { Standard, MacRoman, WinAnsi, PdfDoc, Symbol, ZapfDingbats };

// 256 glyph names, nullptr where the code is unused.
const char* const* encodingNames(BaseEncoding encoding);

// The encoding an /Encoding or /BaseEncoding name stands for. MacExpertEncoding
// is not among them: its expert glyphs are left to the font's own encoding.
std::optional<BaseEncoding> encodingByName(std::string_view name);

// A CFF standard string by its id; nullptr past the table.
const char* cffStandardString(int sid);
// A TrueType 'post' standard Macintosh glyph name by index; nullptr past the table.
const char* macGlyphName(int index);

}  // namespace pdf
