// Pages for the tests of the cross-sheet checks, built from text runs the way
// the PDF reader hands them over, so that lines and blocks assemble as on a
// real sheet.
#pragma once

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/records.h"
#include "engine/sheet/read_page.h"

namespace engine::testing {

struct Placed {
  std::string text;
  double x = 0, y = 0;
  double size = 10;
  double angle = 0;
};

inline PageText pageOf(int index, const std::vector<Placed>& runs, int rotate = 0, double width = 2592,
                       double height = 1728) {
  SourcePage source;
  source.box = {0, 0, width, height};
  source.rotate = rotate;
  for (const Placed& r : runs) {
    double c = std::cos(r.angle * std::numbers::pi / 180), s = std::sin(r.angle * std::numbers::pi / 180);
    source.runs.push_back(pdf::TextRun{r.text, {r.size * c, r.size * s, -r.size * s, r.size * c, r.x, r.y}, 0, r.size});
  }
  source.operators = [] { return std::vector<pdf::Op>{}; };
  return readPage(source, index, readerImageOps());
}

inline Sheet sheetOf(int page, std::string label, std::optional<std::string> scale = std::nullopt) {
  Sheet s;
  s.page = page;
  s.number = label;
  s.label = std::move(label);
  s.scale = std::move(scale);
  s.kind = "vector";
  s.widthIn = 36;
  s.heightIn = 24;
  return s;
}

}  // namespace engine::testing
