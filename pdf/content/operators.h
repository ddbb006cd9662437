// The operators of content streams, looked up from their keyword.
#pragma once

#include <cstdint>
#include <string_view>

namespace pdf {

// Names each content-stream operator the interpreter distinguishes, and lookupOperator maps a
// keyword token of one to three bytes onto it. The lookup packs the keyword's bytes into a 32-bit
// integer with detail::opKey and switches on that integer. Because opKey is constexpr, every case
// label is computed at compile time by the same function, so the key built at run time and the
// label for a keyword always agree. Colour operators are recognised so their operands can be
// consumed, even though their values are not used.
enum class Operator : uint8_t {
  // As the first enumerator its value is 0, so a value-initialised Operator reads as Unknown; it
  // is also the answer for empty, over-long or unlisted keywords.
  Unknown,
  // graphics state
  Save,
  Restore,
  Concat,
  LineWidth,
  LineCap,
  LineJoin,
  MiterLimit,
  Dash,
  Intent,
  Flatness,
  ExtGState,
  // colour (read, not used)
  StrokeSpace,
  FillSpace,
  StrokeColor,
  StrokeColorN,
  FillColor,
  FillColorN,
  StrokeGray,
  FillGray,
  StrokeRgb,
  FillRgb,
  StrokeCmyk,
  FillCmyk,
  // path construction and painting
  MoveTo,
  LineTo,
  CurveTo,
  CurveToV,
  CurveToY,
  ClosePath,
  Rectangle,
  Stroke,
  CloseStroke,
  Fill,
  FillObsolete,
  EvenOddFill,
  FillStroke,
  EvenOddFillStroke,
  CloseFillStroke,
  CloseEvenOddFillStroke,
  EndPath,
  Clip,
  EvenOddClip,
  // text
  BeginText,
  EndText,
  CharSpacing,
  WordSpacing,
  HorizScaling,
  Leading,
  SetFont,
  RenderMode,
  Rise,
  MoveText,
  MoveTextSetLeading,
  TextMatrix,
  NextLine,
  ShowText,
  ShowTextArray,
  NextLineShow,
  NextLineSpacingShow,
  // Type 3 glyph metrics
  GlyphWidth,
  GlyphWidthBBox,
  // objects
  XObject,
  BeginInline,
  InlineData,
  EndInline,
  Shading,
  // marked content and compatibility sections
  MarkPoint,
  MarkPointProps,
  BeginMarked,
  BeginMarkedProps,
  EndMarked,
  BeginCompat,
  EndCompat,
};

namespace detail {
// Packs byte i of s into bits 8·i to 8·i+7, first byte lowest; "Tj" gives 0x54 | 0x6A << 8 =
// 0x6A54. Each char goes through uint8_t first, so a byte with the high bit set does not
// sign-extend into the upper bits.
constexpr uint32_t opKey(std::string_view s) {
  uint32_t k = 0;
  for (size_t i = 0; i < s.size(); ++i) k |= uint32_t(uint8_t(s[i])) << (8 * i);
  return k;
}
}  // namespace detail

inline Operator lookupOperator(std::string_view kw) {
  // Keeps every shift in opKey below 24 bits, inside uint32_t, and rejects tokens longer than the
  // longest keywords (SCN, scn, BMC, BDC, EMC) before packing.
  if (kw.empty() || kw.size() > 3) return Operator::Unknown;
  using detail::opKey;
  // If two keywords packed to the same key, their case labels would be duplicates and fail to
  // compile, so the listed keys are known to be distinct.
  switch (opKey(kw)) {
    case opKey("q"): return Operator::Save;
    case opKey("Q"): return Operator::Restore;
    case opKey("cm"): return Operator::Concat;
    case opKey("w"): return Operator::LineWidth;
    case opKey("J"): return Operator::LineCap;
    case opKey("j"): return Operator::LineJoin;
    case opKey("M"): return Operator::MiterLimit;
    case opKey("d"): return Operator::Dash;
    case opKey("ri"): return Operator::Intent;
    case opKey("i"): return Operator::Flatness;
    case opKey("gs"): return Operator::ExtGState;
    case opKey("CS"): return Operator::StrokeSpace;
    case opKey("cs"): return Operator::FillSpace;
    case opKey("SC"): return Operator::StrokeColor;
    case opKey("SCN"): return Operator::StrokeColorN;
    case opKey("sc"): return Operator::FillColor;
    case opKey("scn"): return Operator::FillColorN;
    case opKey("G"): return Operator::StrokeGray;
    case opKey("g"): return Operator::FillGray;
    case opKey("RG"): return Operator::StrokeRgb;
    case opKey("rg"): return Operator::FillRgb;
    case opKey("K"): return Operator::StrokeCmyk;
    case opKey("k"): return Operator::FillCmyk;
    case opKey("m"): return Operator::MoveTo;
    case opKey("l"): return Operator::LineTo;
    case opKey("c"): return Operator::CurveTo;
    case opKey("v"): return Operator::CurveToV;
    case opKey("y"): return Operator::CurveToY;
    case opKey("h"): return Operator::ClosePath;
    case opKey("re"): return Operator::Rectangle;
    case opKey("S"): return Operator::Stroke;
    case opKey("s"): return Operator::CloseStroke;
    case opKey("f"): return Operator::Fill;
    case opKey("F"): return Operator::FillObsolete;
    case opKey("f*"): return Operator::EvenOddFill;
    case opKey("B"): return Operator::FillStroke;
    case opKey("B*"): return Operator::EvenOddFillStroke;
    case opKey("b"): return Operator::CloseFillStroke;
    case opKey("b*"): return Operator::CloseEvenOddFillStroke;
    case opKey("n"): return Operator::EndPath;
    case opKey("W"): return Operator::Clip;
    case opKey("W*"): return Operator::EvenOddClip;
    case opKey("BT"): return Operator::BeginText;
    case opKey("ET"): return Operator::EndText;
    case opKey("Tc"): return Operator::CharSpacing;
    case opKey("Tw"): return Operator::WordSpacing;
    case opKey("Tz"): return Operator::HorizScaling;
    case opKey("TL"): return Operator::Leading;
    case opKey("Tf"): return Operator::SetFont;
    case opKey("Tr"): return Operator::RenderMode;
    case opKey("Ts"): return Operator::Rise;
    case opKey("Td"): return Operator::MoveText;
    case opKey("TD"): return Operator::MoveTextSetLeading;
    case opKey("Tm"): return Operator::TextMatrix;
    case opKey("T*"): return Operator::NextLine;
    case opKey("Tj"): return Operator::ShowText;
    case opKey("TJ"): return Operator::ShowTextArray;
    case opKey("'"): return Operator::NextLineShow;
    case opKey("\""): return Operator::NextLineSpacingShow;
    case opKey("d0"): return Operator::GlyphWidth;
    case opKey("d1"): return Operator::GlyphWidthBBox;
    case opKey("Do"): return Operator::XObject;
    case opKey("BI"): return Operator::BeginInline;
    case opKey("ID"): return Operator::InlineData;
    case opKey("EI"): return Operator::EndInline;
    case opKey("sh"): return Operator::Shading;
    case opKey("MP"): return Operator::MarkPoint;
    case opKey("DP"): return Operator::MarkPointProps;
    case opKey("BMC"): return Operator::BeginMarked;
    case opKey("BDC"): return Operator::BeginMarkedProps;
    case opKey("EMC"): return Operator::EndMarked;
    case opKey("BX"): return Operator::BeginCompat;
    case opKey("EX"): return Operator::EndCompat;
    // Keywords are case-sensitive: "Q" and "q", "f" and "F" map to different operators, and
    // anything not matched exactly, such as "TF", yields Unknown.
    default: return Operator::Unknown;
  }
}

}  // namespace pdf
