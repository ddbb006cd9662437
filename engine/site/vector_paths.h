// The lines drawn on a page as plain polylines in page space, for the site
// model to find contour lines and pond outlines among them.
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

// Reads the paths of one page from its operations handed over in order.
class VectorPathReader {
 public:
  // maxHeldBytes bounds what the kept paths and the pending subpaths hold.
  explicit VectorPathReader(PathOps ops = {}, size_t maxHeldBytes = pdf::ContentLimits{}.maxHeldBytes);

  void add(const pdf::Op& op);
  // The page ended early at a bound of its reading (the clause of that bound).
  void cutShort(const char* reason);
  // Emits the subpaths still pending, unpainted, and hands over the page's
  // paths; the reader is spent.
  PagePaths finish();

 private:
  struct State {
    pdf::Matrix ctm{1, 0, 0, 1, 0, 0};
    double lineWidth = 1;  // as set, in the user space of the time
  };

  void readPath(const pdf::PathObject& path);
  void addPoint(double x, double y);
  void setAside();
  void emit(bool closedByPainting);
  template <class T>
  bool roomFor(std::vector<T>& list);
  bool charge(size_t bytes);
  void full();

  PathOps ops_;
  PathRules rules_;
  size_t maxHeld_;
  size_t held_ = 0;
  bool full_ = false;     // the memory bound was reached: nothing more is kept
  size_t lostPoints_ = 0;  // points of the subpath in hand that were not kept
  State state_;
  std::vector<State> stack_;
  std::vector<double> current_;               // the subpath being built, page space
  std::vector<std::vector<double>> pending_;  // subpaths set aside, not yet painted
  PagePaths out_;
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

}  // namespace engine
