// The example plan set "Bramholt Lot F": its sheets and the whole file.
#pragma once

#include <string>
#include <vector>

#include "tools/example/drafting.h"

namespace example {

struct SheetEntry {
  std::string number;               // C-3.0
  std::vector<std::string> title;   // title-block lines
  std::string scale;                // 1" = 30'  or  N.T.S.
  int rotate = 0;                   // the page's /Rotate
  bool scanned = false;             // a raster page with no text
  void (*draw)(Canvas&) = nullptr;  // vector content; null for the scanned page
  std::string fullTitle() const;
};

const std::vector<SheetEntry>& sheetIndex();

// The PDF file, byte for byte the same on every run.
std::string buildPlanSet();

// The list of what the set holds and what a complete takeoff of it reports,
// as Markdown.
std::string expectedTakeoff();

}  // namespace example
