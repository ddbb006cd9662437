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

struct DrawnPaths;  // engine/site/vector_paths.h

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

// raster, mixed or vector from coverage and the count of readable
// characters (not white space, not U+FFFD). Only a page painted mostly with
// images and without a readable character is raster, a scan: text that was
// read, however little and whatever image lies under it (an aerial photo
// under a site plan), makes it mixed.
std::string pageKind(double coverage, size_t characters);

}  // namespace engine
