// "Summary.pdf": the one-page account of a run — the plan set's name and
// date, four figures, the quantities by category, the stated quantities, the
// site data, the conflicts and the draft note — on one US Letter page.
//
// layoutSummary places everything as a list of drawing operations, measured
// with the given fonts; buildSummaryPdf embeds the document fonts and draws
// them. Used from one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/fonts.h"
#include "engine/markup/kit.h"
#include "engine/model/records.h"

namespace engine {

enum class SummaryFont { Sans, SansBold, Serif, SerifMedium };

// The four fonts the layout measures with.
struct SummaryMetrics {
  const FontMetrics& sans;
  const FontMetrics& sansBold;
  const FontMetrics& serif;
  const FontMetrics& serifMedium;
  const FontMetrics& of(SummaryFont f) const;
};

// One drawing operation in PDF points from the page's bottom-left corner.
struct SummaryOp {
  enum Kind { Text, TextRight, Rect, Line, Mark } kind = Text;
  // Text: baseline start; TextRight: x is where the text ends; Rect and
  // Mark: lower-left corner and size; Line: from (x, y) to (x2, y2).
  double x = 0, y = 0, w = 0, h = 0, x2 = 0, y2 = 0;
  std::string text;
  SummaryFont font = SummaryFont::Sans;
  double size = 0;
  Rgb color;
  double opacity = 1;
};

// Where the page's parts lie, and the clearances that keep them apart.
struct SummaryGeometry {
  double width = 612, height = 792;
  double left = 54, right = 558;
  double leftColumnEnd = 294;  // amounts of the left column end here
  double rightColumn = 318;
  double footRule = 70;
  // The lowest baseline a conflicts-list line may take: clear of the foot
  // rule by more than a line's descent.
  double lowestListLine = 80;
  // Space kept between a label and the amount beside it.
  double amountGap = 6;
};

std::vector<SummaryOp> layoutSummary(const TakeoffResult& result, const SummaryMetrics& fonts, long long elapsedMs,
                                     const SummaryGeometry& geometry = {});

// The PDF's bytes. Throws pdf::AssetError (or pdf::Error) with a user-facing
// message when a font or the mark cannot be embedded.
std::string buildSummaryPdf(const TakeoffResult& result, const DeliverableFonts& fonts, long long elapsedMs);

// The calendar date of an ISO time in the local time zone, en-US long form:
// "March 1, 2026". Text that is not such a time comes back unchanged.
std::string formatLongDate(std::string_view iso);

}  // namespace engine
