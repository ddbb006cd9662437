/*
 * Tests applyFilters on data built with the library's own deflate and a local hex encoder. It
 * checks full and abbreviated names, chains halted by image codecs or unknown names, and the
 * maxBytes bound on both decoded and undecoded data.
 */
#include "pdf/filters/filters.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/object/error.h"

namespace pdf {
namespace {

// Uppercase hex ending in '>', the marker asciiHexDecode stops at.
std::string hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string h;
  for (char c : s) {
    h += digits[uint8_t(c) >> 4];
    h += digits[uint8_t(c) & 15];
  }
  return h + ">";
}

TEST(FilterChain, AppliesFiltersInOrderUnderEitherName) {
  const std::string text = "BT /F1 12 Tf (Sheet A-101) Tj ET";
  std::string coded = hex(deflate(text));
  for (const char* flate : {"FlateDecode", "Fl"})
    for (const char* hexName : {"ASCIIHexDecode", "AHx"})
      EXPECT_EQ(applyFilters(coded, {{hexName, {}}, {flate, {}}}, 1000), text) << hexName << " " << flate;
  EXPECT_EQ(applyFilters(text, {}, 1000), text);
  EXPECT_EQ(applyFilters(text, {{"Crypt", Dict{{"Name", Object::name("Identity")}}}}, 1000), text);
}

TEST(FilterChain, StopsAtImageCodecsAndUnknownFilters) {
  const std::string jpeg = "\xFF\xD8\xFF\xE0 not really a JPEG";
  std::string coded = hex(jpeg);
  for (const char* image : {"DCTDecode", "DCT", "JPXDecode", "JBIG2Decode", "CCITTFaxDecode", "CCF"}) {
    bool stopped = false;
    // A second AHx would mangle the bytes if applied, so equality shows the chain stopped before
    // it.
    EXPECT_EQ(applyFilters(coded, {{"AHx", {}}, {image, {}}, {"AHx", {}}}, 1000, &stopped), jpeg) << image;
    EXPECT_TRUE(stopped) << image;
  }
  bool stopped = true;
  // stopped starts true, so the false result shows an unknown name stops without marking an image.
  EXPECT_EQ(applyFilters(coded, {{"AHx", {}}, {"BrotliDecode", {}}, {"AHx", {}}}, 1000, &stopped), jpeg);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(applyFilters(coded, {{"AHx", {}}}, 1000, &stopped), jpeg);
  EXPECT_FALSE(stopped);
}

TEST(FilterChain, HoldsEveryStageToTheBound) {
  std::string zeros(5000, '\0');
  // A small hex stream inflating past the bound in its second stage.
  EXPECT_THROW(applyFilters(hex(deflate(zeros)), {{"AHx", {}}, {"Fl", {}}}, 4999), Error);
  EXPECT_EQ(applyFilters(hex(deflate(zeros)), {{"AHx", {}}, {"Fl", {}}}, 5000), zeros);
  // Data that is already past it, undecoded.
  EXPECT_THROW(applyFilters(zeros, {}, 4999), Error);
  // The DCT stop returns the undecoded 5000 bytes, which still exceed the bound.
  EXPECT_THROW(applyFilters(zeros, {{"DCT", {}}}, 4999), Error);
}

}  // namespace
}  // namespace pdf
