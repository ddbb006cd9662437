/*
 * Turns a reader's SourcePage into a PageText: lines and then blocks from the runs, an image
 * coverage, a count of readable characters and a page kind. Coverage comes from the reader's own
 * measure when it has one; otherwise a CoverageMeter replays the operator list, following the
 * current matrix through saves, restores and form or annotation groups, and adds each painted
 * image's area as a share of the page. pageKind then weighs coverage, characters and drawn line
 * work in page perimeters.
 */
#include "engine/sheet/read_page.h"

#include <algorithm>
#include <cmath>

#include "engine/sheet/lines.h"
#include "engine/text/text.h"

namespace engine {

namespace {

using pdf::Matrix;

constexpr Matrix kIdentity = {1, 0, 0, 1, 0, 0};

// N x M: N applied first, as a PDF matrix operator concatenates.
Matrix concat(const Matrix& n, const Matrix& m) {
  // Matrices are [a b c d e f] with e, f the translation, so the last two entries take n's
  // translation through m and add m's own.
  return {n[0] * m[0] + n[1] * m[2], n[0] * m[1] + n[1] * m[3],        n[2] * m[0] + n[3] * m[2],
          n[2] * m[1] + n[3] * m[3], n[4] * m[0] + n[5] * m[2] + m[4], n[4] * m[1] + n[5] * m[3] + m[5]};
}

bool has(const std::vector<pdf::OpCode>& codes, pdf::OpCode c) {
  return std::find(codes.begin(), codes.end(), c) != codes.end();
}

}  // namespace

ImageOps readerImageOps() {
  ImageOps ops;
  ops.paintImage = {pdf::OpCode::PaintImage, pdf::OpCode::PaintInlineImage, pdf::OpCode::PaintImageMask};
  ops.beginGroup = {pdf::OpCode::BeginForm, pdf::OpCode::BeginAnnotation};
  ops.endGroup = {pdf::OpCode::EndForm, pdf::OpCode::EndAnnotation};
  return ops;
}

void CoverageMeter::add(const pdf::Op& op) {
  const ImageOps& io = io_;
  if (op.code == io.save) {
    stack_.push_back(ctm_);
  } else if (op.code == io.restore || has(io.endGroup, op.code)) {
    // A restore with nothing saved resets the matrix to identity rather than failing, so an
    // unbalanced list still yields a sum.
    if (stack_.empty()) {
      ctm_ = kIdentity;
    } else {
      ctm_ = stack_.back();
      stack_.pop_back();
    }
  } else if (op.code == io.transform || has(io.beginGroup, op.code)) {
    // A group saves the matrix before concatenating its own, so the matching end restores the
    // matrix from before the group.
    if (has(io.beginGroup, op.code)) stack_.push_back(ctm_);
    if (op.args.size() >= 6) {
      Matrix n = {op.args[0], op.args[1], op.args[2], op.args[3], op.args[4], op.args[5]};
      // The new matrix goes first, then the one in force, as in PDF's cm operator.
      ctm_ = concat(n, ctm_);
    }
  } else if (has(io.paintImage, op.code)) {
    // A mask whose first argument is 1 adds nothing to the sum.
    if (op.code == io.imageMask && !op.args.empty() && op.args[0] == 1) return;
    // An image fills the unit square, so its painted area is the absolute determinant of the
    // matrix: a 612 by 792 scale paints 484704 square points, 1.0 of a 612 by 792 page.
    double area = std::fabs(ctm_[0] * ctm_[3] - ctm_[1] * ctm_[2]);
    // Non-finite areas are dropped; overlapping images can push the sum above 1, which
    // measureImageCoverage caps.
    if (std::isfinite(area) && area_ > 0) sum_ += area / area_;
  }
}

double measureImageCoverage(const SourcePage& page, double pageArea, const ImageOps& io) {
  // A zero, negative or NaN page area gives 0, so nothing is divided by it.
  if (!(pageArea > 0)) return 0;
  if (page.coverage) return std::min(1.0, *page.coverage);
  if (!page.operators) return 0;
  CoverageMeter meter(io, pageArea);
  try {
    for (const pdf::Op& op : page.operators()) meter.add(op);
  } catch (...) {
    // Coverage is a hint for the page kind; a damaged list keeps what was summed.
  }
  return std::min(1.0, meter.sum());
}

std::string pageKind(double coverage, size_t characters, double drawnPerimeters, const PageKindRules& rules) {
  // A coverage of exactly the share, or NaN, gives vector: with the default 0.5, 0.5 is vector and
  // 0.51 is not.
  if (!(coverage > rules.imageShare)) return "vector";
  // With the defaults, coverage 0.9, 120 characters and 1.5 perimeters give raster; 3000
  // characters or 8 perimeters give mixed.
  bool scan = characters < rules.scanCharacters && drawnPerimeters < rules.drawingPerimeters;
  return scan ? "raster" : "mixed";
}

PageText readPage(const SourcePage& page, int index, const ImageOps& imageOps) {
  PageText pt;
  pt.page = index;
  pt.ox = page.box.x0;
  pt.oy = page.box.y0;
  pt.width = page.box.x1 - page.box.x0;
  pt.height = page.box.y1 - page.box.y0;
  pt.rotate = page.rotate;
  pt.lines = assembleLines(page.runs, index);
  pt.blocks = assembleBlocks(pt.lines, index);
  // Only pages of fewer than 60 lines are measured; the others keep imageCoverage as PageText
  // starts it.
  if (pt.lines.size() < 60) pt.imageCoverage = measureImageCoverage(page, pt.width * pt.height, imageOps);
  size_t characters = 0;
  for (const auto& l : pt.lines)
    for (char32_t c : toUtf32(l.text)) characters += !isSpace(c) && c != U'\uFFFD';
  double perimeter = 2 * (pt.width + pt.height);
  // Line work in perimeters: a 1000 by 800 page has a perimeter of 3600, so 18000 points drawn is
  // 5.
  double drawn = page.drawnLength && perimeter > 0 ? *page.drawnLength / perimeter : 0;
  pt.kind = pageKind(pt.imageCoverage, characters, drawn);
  return pt;
}

}  // namespace engine
