#include "pdf/write/embedded_font.h"

#include <stdexcept>

namespace pdf {

EmbeddedFont::EmbeddedFont(FileWriter& file, std::shared_ptr<const SfntFont> font)
    : font_(std::move(font)), ref_(file.reserve()) {}

std::string EmbeddedFont::encode(std::string_view) { throw std::logic_error("not yet implemented"); }
void EmbeddedFont::write(FileWriter&) const { throw std::logic_error("not yet implemented"); }
std::string EmbeddedFont::subsetTag() const { return "AAAAAA"; }

std::u32string decodeUtf8(std::string_view) { throw std::logic_error("not yet implemented"); }

}  // namespace pdf
