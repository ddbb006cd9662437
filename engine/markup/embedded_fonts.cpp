/*
 * Embeds the kit's four fonts and its mark image into one document. Each font is wrapped in a
 * KitFont the text fitters measure with, and the mark's pixel size is kept beside its reference.
 */
#include "engine/markup/embedded_fonts.h"

#include "pdf/write/png_image.h"
#include "pdf/write/sfnt_font.h"

namespace engine {

EmbeddedFonts embedDeliverableFonts(pdf::EditableDocument& doc, const DeliverableFonts& fonts) {
  auto embed = [&](const std::string& bytes) {
    return std::make_unique<KitFont>(doc.addFont(pdf::SfntFont::load(bytes)));
  };
  EmbeddedFonts out;
  out.sans = embed(fonts.sans);
  out.sansBold = embed(fonts.sansBold);
  out.serif = embed(fonts.serif);
  out.serifMedium = embed(fonts.serifMedium);
  pdf::PngImage mark = pdf::decodePng(fonts.markPng);
  out.markWidth = mark.width;
  out.markHeight = mark.height;
  out.mark = doc.addImage(mark);
  return out;
}

}  // namespace engine
