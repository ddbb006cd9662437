// The lines drawn on a page as plain polylines in page space: the page
// reader takes its ruled lines and tag outlines from them, the site model
// its contour lines and pond outlines.
//
// The reader takes the page's drawing operations in content order, one at a
// time, as the content interpreter delivers them: it keeps the polylines
// only, never the operator list, so a dense grading sheet costs a fraction
// of its operators. It follows the graphics state as the text reader does:
// transforms, forms and annotation appearances with their matrices, and the
// line width saved and restored with the state and scaled by the transform
// in force when the path is painted. Curves add only their end point.
//
// A page is read within the page's bounds of reading: what the paths hold
// stays under the page's memory bound, and the interpreter's work and
// operator bounds end the page early. Either way the paths read until then
// are kept and the record says the page was cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/content/page_content.h"

namespace engine {

// The reader's codes of the operations the path reader uses.
struct PathOps {
  pdf::OpCode save = pdf::OpCode::Save;
  pdf::OpCode restore = pdf::OpCode::Restore;
  pdf::OpCode transform = pdf::OpCode::Transform;
  pdf::OpCode lineWidth = pdf::OpCode::SetLineWidth;
  pdf::OpCode path = pdf::OpCode::Path;
  // A form opens with its matrix, applied to the state in force; an
  // annotation appearance with its mapping, from a fresh state.
  pdf::OpCode beginForm = pdf::OpCode::BeginForm;
  pdf::OpCode endForm = pdf::OpCode::EndForm;
  pdf::OpCode beginAnnotation = pdf::OpCode::BeginAnnotation;
  pdf::OpCode endAnnotation = pdf::OpCode::EndAnnotation;
};

struct VectorPath {
  std::vector<double> pts;  // x, y, x, y … in points of the unrotated page; two points at least
  double width = 1;         // line width in page points, as painted
  bool closed = false;      // closed or filled by its painting, or its ends meet
  double len = 0;           // length of the polyline, points
};

// The paths of one page, in the order they were painted.
struct PagePaths {
  std::vector<VectorPath> paths;
  // The page went past a bound of its reading: the paths painted before it
  // are here, the rest are not. reason is the clause of the bound passed
  // ("its drawing …"), as the page notes word it.
  bool cutShort = false;
  std::string reason;
  size_t droppedPaths = 0;  // subpaths left out once the paths filled the memory bound
  // Already stitched and narrowed to the site's lines (siteLines).
  bool stitched = false;
};

// What decides the shape of a path.
struct PathRules {
  // A point nearer than this to the last one adds nothing: the same point
  // written twice.
  double samePoint = 1e-7;
  // A path of more than three points whose ends lie nearer than this many
  // line widths is drawn closed, even when its painting does not close it.
  double closingWidths = 2;
  size_t closingMinPoints = 4;
};

// A page's paths as read, held flat: every point in one list and each path
// a span of it, so a page of a million short strokes costs two lists, not a
// million of them. The reader's pass collects every page so; only the pages
// that are used become PagePaths.
struct DrawnPaths {
  struct Span {
    uint32_t first = 0;  // index of its first x in pts
    uint32_t points = 0;
    double width = 1;
    bool closedByPainting = false;
  };
  std::vector<double> pts;  // x, y … of every path, page space
  std::vector<Span> spans;  // in the order painted
  bool cutShort = false;
  std::string reason;
  size_t droppedPaths = 0;
};

// The paths of a flat read, each its own polyline.
PagePaths pagePathsOf(DrawnPaths drawn, const PathRules& rules = {});

// Reads the paths of one page from its operations handed over in order.
class VectorPathReader {
 public:
  // maxHeldBytes bounds what the kept paths and the pending subpaths hold.
  // The lists of `reuse` (an earlier page's, emptied) are written into again
  // rather than grown anew; the bound is counted as for fresh lists.
  explicit VectorPathReader(PathOps ops = {}, size_t maxHeldBytes = pdf::ContentLimits{}.maxHeldBytes,
                            DrawnPaths reuse = {});

  void add(const pdf::Op& op);
  // The page ended early at a bound of its reading (the clause of that bound).
  void cutShort(const char* reason);
  // Emits the subpaths still pending, unpainted, and hands over the page's
  // paths, flat or each its own; the reader is spent.
  DrawnPaths finishDrawn();
  PagePaths finish() { return pagePathsOf(finishDrawn(), rules_); }

 private:
  struct State {
    pdf::Matrix ctm{1, 0, 0, 1, 0, 0};
    double lineWidth = 1;  // as set, in the user space of the time
  };
  struct Pending {
    uint32_t first, points;
  };

  void readPath(const pdf::PathObject& path);
  void addPoint(double x, double y);
  void setAside();
  void emit(bool closedByPainting);
  template <class T>
  bool roomFor(std::vector<T>& list, size_t& room);
  bool charge(size_t bytes);
  void full();
  size_t currentPoints() const { return (out_.pts.size() - current_) / 2; }
  void dropCurrent();

  PathOps ops_;
  PathRules rules_;
  size_t maxHeld_;
  size_t held_ = 0;
  bool full_ = false;      // the memory bound was reached: nothing more is kept
  size_t lostPoints_ = 0;  // points of the subpath in hand that were not kept
  State state_;
  std::vector<State> stack_;
  size_t current_ = 0;            // where the subpath being built starts in out_.pts
  std::vector<Pending> pending_;  // subpaths set aside, not yet painted
  DrawnPaths out_;
  // The room each list would have grown to from empty, as charged.
  size_t ptsRoom_ = 0, spansRoom_ = 0, pendingRoom_ = 0;
};

// The paths of a list of operations.
PagePaths readVectorPaths(const std::vector<pdf::Op>& ops, const PathOps& codes = {},
                          size_t maxHeldBytes = pdf::ContentLimits{}.maxHeldBytes);

// The paths of a page of an open document, read in one pass of the content
// interpreter without text and without keeping its operators. A bound of
// reading passed ends the page with what was read (cutShort); other errors
// of reading are thrown.
PagePaths readPagePaths(const pdf::Document& doc, int pageIndex, pdf::FontCache& fonts,
                        const pdf::ContentLimits& limits = {});

// Length of a polyline x, y, x, y …
double polylineLength(const std::vector<double>& pts);

// The length of all the line work of a flat read: every path's polyline
// added up, in page points.
double drawnLength(const DrawnPaths& drawn);

}  // namespace engine
