// The drawing-scale reader that every user of a scale shares: the title-block
// reader, the scale-bar check and the site model.
//
// It recognises the scale statements drawings print:
//   architectural and engineering  1/4" = 1'-0", 1 1/2" = 1'-0", 1 IN = 30 FT
//   ratio                          1:100, 1 : 50, 1:100 @ A2
//   not to scale                   N.T.S., N.T.S, NTS, NOT TO SCALE
//   by reference                   AS SHOWN, AS NOTED (only in a scale field)
// and gives the text as printed with, where the statement has one, the feet
// one inch of paper stands for and the ratio of the drawing to the real thing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DrawingScale {
  std::string text;                   // as printed, white space runs collapsed
  std::optional<double> feetPerInch;  // 1/4" = 1'-0" gives 4; 1:120 gives 10
  std::optional<double> ratio;        // 1:100 gives 100; 1" = 20' gives 240
  // The inches of paper a measured statement names: 1 in 1" = 30', 0.25 in
  // 1/4" = 1'-0"; 0 for a ratio and for the rest.
  double paperInches = 0;
  bool notToScale = false;  // N.T.S., NOT TO SCALE
};

// The first scale statement anywhere in text: a measured scale or a not-to-
// scale statement. A ratio counts only where the text is nothing but the
// ratio (a paper size after "@" allowed), so a slope such as 1:12 in a note
// is no scale. AS SHOWN / AS NOTED are not read here: they say something only
// in a scale field.
std::optional<DrawingScale> readScale(std::string_view text);

// The scale a scale field states: the text after a SCALE label in the same
// line ("SCALE: 1/4\" = 1'-0\"", "24x36 SHEET = SCALE AS NOTED", "М 1:200"),
// or nothing. A lone label gives nothing: its value is the line beside or
// under it, read with readScaleValue.
std::optional<DrawingScale> readScaleField(std::string_view line);

// The value of a scale field read on its own (the line beside or under a
// SCALE label): any scale statement, AS SHOWN, AS NOTED, NOTED, or a stated
// scale the reader cannot measure (1'=8"-0), kept as printed.
std::optional<DrawingScale> readScaleValue(std::string_view value);

// Whether the whole line is a SCALE label with nothing after it ("SCALE",
// "Scale:", "МАСШТАБ").
bool isScaleLabel(std::string_view line);

}  // namespace engine
