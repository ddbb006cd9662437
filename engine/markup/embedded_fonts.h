// The kit's fonts and mark embedded into one document being written: four
// subset fonts that measure and draw text, and the mark image. They belong
// to that document and live as long as it does.
#pragma once

#include <memory>

#include "engine/markup/fonts.h"
#include "engine/markup/kit.h"
#include "pdf/write/editable_document.h"

namespace engine {

// One embedded font as the kit's text fitters see it.
class KitFont : public FontMetrics {
 public:
  explicit KitFont(pdf::EmbeddedFont& font) : font_(font) {}
  bool hasGlyph(char32_t cp) const override { return font_.hasGlyph(cp); }
  double width(std::string_view utf8, double size) const override { return font_.measure(utf8, size); }
  pdf::EmbeddedFont& embedded() const { return font_; }

 private:
  pdf::EmbeddedFont& font_;
};

struct EmbeddedFonts {
  std::unique_ptr<KitFont> sans, sansBold, serif, serifMedium;
  pdf::Ref mark;
  double markWidth = 0, markHeight = 0;  // pixels
};

// Embeds the four fonts (as subsets of the glyphs the document ends up
// using) and the mark. Throws pdf::AssetError with a user-facing message for
// bytes that are no font or no PNG.
EmbeddedFonts embedDeliverableFonts(pdf::EditableDocument& doc, const DeliverableFonts& fonts);

}  // namespace engine
