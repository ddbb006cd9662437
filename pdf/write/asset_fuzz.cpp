// libFuzzer entry: the bytes as a font (sfnt or WOFF) and as a PNG. A font
// that loads is measured, encoded and subset; only AssetError may escape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/write/asset_error.h"
#include "pdf/write/embedded_font.h"
#include "pdf/write/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto font = pdf::SfntFont::load(bytes);
    pdf::FileWriter file;
    pdf::EmbeddedFont embedded(file, font);
    embedded.encode("Sheet A-101 \xE2\x80\x94 \xC3\xA9 \xE4\xB8\xAD");
    font->measure("Level 2", 10);
    embedded.write(file);
  } catch (const pdf::AssetError&) {}
  try {
    pdf::PngImage png = pdf::decodePng(bytes);
    pdf::FileWriter file;
    pdf::embedPng(file, png);
  } catch (const pdf::AssetError&) {}
  return 0;
}
