// Plan sets handed to the pipeline as the PDF reader hands a document over:
// a page source of made pages (text runs and operators) that can fail where
// a damaged file would, a set of five kinds of sheet, and a clock that steps.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/pipeline/run_takeoff.h"
#include "engine/testing/pages.h"

namespace engine::testing {

struct FakePage {
  pdf::Rect box{0, 0, 2592, 1728};
  int rotate = 0;
  std::vector<pdf::TextRun> runs;
  std::vector<pdf::Op> ops;
  bool failOperators = false;
};

class FakeSource : public PageSource {
 public:
  explicit FakeSource(std::vector<FakePage> pages, int failAtPage = -1)
      : pages_(std::move(pages)), failAt_(failAtPage) {}
  int pageCount() const override { return static_cast<int>(pages_.size()); }
  SourcePage page(int index) override {
    if (index == failAt_) throw std::runtime_error("This PDF is damaged and cannot be read.");
    const FakePage& f = pages_.at(index);
    SourcePage p;
    p.box = f.box;
    p.rotate = f.rotate;
    p.runs = f.runs;
    p.operators = [f]() -> std::vector<pdf::Op> {
      if (f.failOperators) throw std::runtime_error("bad content");
      return f.ops;
    };
    return p;
  }

 private:
  std::vector<FakePage> pages_;
  int failAt_;
};

// Five sheets: a titled sheet with its scale, a sheet turned 90 degrees, a
// repeat of its number, a scanned page and a page without a number.
inline std::vector<FakePage> fiveSheetSet() {
  std::vector<FakePage> pages(5);
  pages[0].runs = {textRun("SITE PLAN - ACME LLC", 2250, 160, 16), textRun("SCALE: 1 IN = 30 FT", 2250, 120, 8),
                   textRun("DATE: 01/02/2024", 2250, 100, 8), textRun("C-1", 2450, 60, 24),
                   textRun("PROPOSED 8\" PVC WATER MAIN", 800, 900, 10)};
  // Turned 90 degrees: viewed 2592 x 1728; viewed (vx, vy) is page (vy, vx).
  pages[1].box = {0, 0, 1728, 2592};
  pages[1].rotate = 90;
  pages[1].runs = {textRun("GRADING PLAN", 1540, 2250, 16, 90), textRun("C-2", 1660, 2450, 24, 90),
                   textRun("SCALE: 1\" = 20'", 1600, 2250, 8, 90)};
  pages[2].runs = {textRun("GRADING PLAN", 2250, 160, 16), textRun("SHEET NO. C-2", 2400, 60, 20)};
  pages[3].ops = {pdf::Op{pdf::OpCode::Transform, {2592, 0, 0, 1728, 0, 0}, nullptr},
                  pdf::Op{pdf::OpCode::PaintImage, {}, nullptr}};
  pages[4].runs = {textRun("GENERAL NOTES", 1200, 900, 18), textRun("1. ALL WORK PER CITY STANDARDS.", 1200, 870, 10)};
  return pages;
}

// A clock that advances 250 ms at every reading.
inline Clock steppingClock(int64_t start = 1765792800000) {
  auto t = std::make_shared<int64_t>(start - 250);
  return [t] { return *t += 250; };
}

}  // namespace engine::testing
