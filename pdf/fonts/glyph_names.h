// Glyph names to Unicode text: the Adobe Glyph List plus the uniXXXX and
// uXXXX[XX] forms, suffixes after a period ("a.sc") and ligatures joined by
// underscores ("f_f_i").
#pragma once

#include <string>
#include <string_view>

namespace pdf {

// Appends the text the glyph name stands for; false (nothing appended) when
// the name means nothing. `dingbats` adds the ZapfDingbats names (a1, a2 ...),
// which other fonts use for unrelated glyphs.
bool appendGlyphText(std::string_view name, std::string& out, bool dingbats = false);

}  // namespace pdf
