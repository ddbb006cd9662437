// One page as the PDF reader hands it over, turned into a PageText: lines,
// blocks, the share of the page painted with images, and the page kind.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/records.h"
#include "pdf/content/page_content.h"

namespace engine {

struct DrawnPaths;  // engine/paths/vector_paths.h

// The reader's side of a page: its visible box, rotation, text runs in
// content order and, fetched only when asked for, its operator list.
struct SourcePage {
  pdf::Rect box;
  int rotate = 0;
  std::vector<pdf::TextRun> runs;
  std::function<std::vector<pdf::Op>()> operators;  // may throw; may be empty
  // The image coverage when the reader measured it in the pass that gave
  // the runs (uncapped sum); then the operator list is not walked again.
  std::optional<double> coverage;
  // The page's vector paths when the reader collected them in the same pass
  // (for the site model; engine/site/site_lines.h); null otherwise.
  std::shared_ptr<DrawnPaths> paths;
  // The length of the line work the same pass read into those paths
  // (points); absent when the reader collected none.
  std::optional<double> drawnLength;
  // Why the reader left the page unread (it went past a bound of reading a
  // page), as a clause: "its drawing …". Empty when it was read; an unread
  // page has no runs and no operators, as a scanned sheet has no text.
  std::string unread;
};

// The operator codes that image coverage walks. Forms and annotation
// appearances open with their matrix (save, then concatenate it) and close
// with a restore.
struct ImageOps {
  std::vector<pdf::OpCode> paintImage;
  pdf::OpCode imageMask = pdf::OpCode::PaintImageMask;  // args[0] == 1: a solid 1x1 mask
  pdf::OpCode transform = pdf::OpCode::Transform;
  pdf::OpCode save = pdf::OpCode::Save;
  pdf::OpCode restore = pdf::OpCode::Restore;
  std::vector<pdf::OpCode> beginGroup;  // args: the group's matrix a b c d e f
  std::vector<pdf::OpCode> endGroup;
};

// The codes of this project's PDF reader.
ImageOps readerImageOps();

PageText readPage(const SourcePage& page, int index, const ImageOps& imageOps);

// Sum of the painted images' areas over the page area, at most 1. A failure
// while fetching or walking the operators keeps what was summed until then.
double measureImageCoverage(const SourcePage& page, double pageArea, const ImageOps& imageOps);

// The same walk over operators handed over one at a time, as a reader's
// pass delivers them; sum() is not capped.
class CoverageMeter {
 public:
  CoverageMeter(ImageOps imageOps, double pageArea) : io_(std::move(imageOps)), area_(pageArea) {}
  void add(const pdf::Op& op);
  double sum() const { return sum_; }

 private:
  ImageOps io_;
  double area_;
  pdf::Matrix ctm_{1, 0, 0, 1, 0, 0};
  std::vector<pdf::Matrix> stack_;
  double sum_ = 0;
};

// What tells a scanned sheet from a drawing.
struct PageKindRules {
  // A page painted over more than this share with images is a scan or a
  // drawing over an image.
  double imageShare = 0.5;
  // A scan carries at most a stamp, a title block or a thin text layer of
  // fewer characters than this; a drawing over a photo names far more.
  size_t scanCharacters = 400;
  // Line work of at least this many times the page's perimeter is a vector
  // drawing over an image underlay (a site plan over an aerial photo), not a
  // scan. A border and title block draw one to three perimeters, the scanned
  // corpus pages none to two; a plan's own line work draws from about seven
  // to hundreds.
  double drawingPerimeters = 5;
};

// raster, mixed or vector from the image coverage, the count of readable
// characters (not white space, not U+FFFD) and the page's line work in
// perimeters of the page. A page painted mostly with images is raster, a
// scan, when it has fewer than 400 characters and does not draw a vector
// drawing over the image; otherwise mixed.
std::string pageKind(double coverage, size_t characters, double drawnPerimeters, const PageKindRules& rules = {});

}  // namespace engine
