#include "engine/paths/vector_paths.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pdf/content/font_cache.h"
#include "pdf/content/matrix.h"

namespace engine {

namespace {

bool matrixArgs(const pdf::Op& op, pdf::Matrix& m) {
  if (op.args.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i) {
    if (!std::isfinite(op.args[i])) return false;
    m[i] = op.args[i];
  }
  return true;
}

// How much the transform scales lengths, on average over directions; a
// degenerate or overflowing one leaves widths as they are.
double widthScale(const pdf::Matrix& m) {
  const double root = std::sqrt(std::abs(m[0] * m[3] - m[1] * m[2]));
  return root > 0 && std::isfinite(root) ? root : 1;
}

}  // namespace

double polylineLength(const std::vector<double>& pts) {
  double len = 0;
  for (size_t i = 2; i + 1 < pts.size(); i += 2) len += std::hypot(pts[i] - pts[i - 2], pts[i + 1] - pts[i - 1]);
  return len;
}

double drawnLength(const DrawnPaths& drawn) {
  double len = 0;
  for (const DrawnPaths::Span& s : drawn.spans) {
    const double* p = drawn.pts.data() + s.first;
    for (uint32_t k = 1; k < s.points; ++k, p += 2) len += std::hypot(p[2] - p[0], p[3] - p[1]);
  }
  return len;
}

VectorPathReader::VectorPathReader(PathOps ops, size_t maxHeldBytes, DrawnPaths reuse)
    : ops_(ops), maxHeld_(maxHeldBytes) {
  out_.pts = std::move(reuse.pts);
  out_.spans = std::move(reuse.spans);
  out_.pts.clear();
  out_.spans.clear();
}

void VectorPathReader::add(const pdf::Op& op) {
  const pdf::OpCode code = op.code;
  pdf::Matrix m;
  if (code == ops_.path) {
    if (op.path) readPath(*op.path);
  } else if (code == ops_.save || code == ops_.beginForm || code == ops_.beginAnnotation) {
    stack_.push_back(state_);
    if (code == ops_.beginAnnotation) state_ = State{};
    if (code != ops_.save && matrixArgs(op, m)) state_.ctm = pdf::multiply(m, state_.ctm);
  } else if (code == ops_.restore || code == ops_.endForm || code == ops_.endAnnotation) {
    if (stack_.empty()) {
      state_ = State{};
    } else {
      state_ = stack_.back();
      stack_.pop_back();
    }
  } else if (code == ops_.transform) {
    if (matrixArgs(op, m)) state_.ctm = pdf::multiply(m, state_.ctm);
  } else if (code == ops_.lineWidth) {
    if (op.args.empty()) {
      state_.lineWidth = 1;
    } else if (std::isfinite(op.args[0])) {
      state_.lineWidth = op.args[0];
    }
  }
}

void VectorPathReader::readPath(const pdf::PathObject& path) {
  if (path.segments.empty()) return;
  for (const pdf::Segment& s : path.segments) {
    switch (s.kind) {
      case pdf::SegKind::MoveTo:
        setAside();
        addPoint(s.pts[0], s.pts[1]);
        break;
      case pdf::SegKind::LineTo: addPoint(s.pts[0], s.pts[1]); break;
      case pdf::SegKind::CurveTo: addPoint(s.pts[4], s.pts[5]); break;  // the end point only
      case pdf::SegKind::Close: setAside(); break;
    }
  }
  switch (path.paint) {
    case pdf::PaintOp::Stroke: emit(false); break;
    // A clipping path or an unpainted one is drawn with the next painted path.
    case pdf::PaintOp::EndPath: break;
    default: emit(true); break;
  }
}

void VectorPathReader::addPoint(double x, double y) {
  double px, py;
  pdf::transformPoint(state_.ctm, x, y, px, py);
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  const std::vector<double>& pts = out_.pts;
  const size_t n = pts.size();
  if (n > current_) {
    const double dx = px - pts[n - 2], dy = py - pts[n - 1];
    // Only a point within the square around the last can be within reach.
    const double s = rules_.samePoint;
    if (std::abs(dx) <= s && std::abs(dy) <= s && std::hypot(dx, dy) <= s) return;
  }
  if (full_ || !roomFor(out_.pts, ptsRoom_)) {
    full();
    ++lostPoints_;
    return;
  }
  out_.pts.push_back(px);
  out_.pts.push_back(py);
}

// The subpath in hand is let go; its room stays for the next.
void VectorPathReader::dropCurrent() { out_.pts.resize(current_); }

void VectorPathReader::setAside() {
  const size_t points = currentPoints();
  if (points >= 2) {
    if (roomFor(pending_, pendingRoom_)) {
      pending_.push_back({uint32_t(current_), uint32_t(points)});
      current_ = out_.pts.size();
    } else {
      full();
    }
  } else {
    dropCurrent();  // a lone point
  }
  if (lostPoints_ >= 2) ++out_.droppedPaths;
  lostPoints_ = 0;
}

void VectorPathReader::emit(bool closedByPainting) {
  setAside();
  const double width = state_.lineWidth * widthScale(state_.ctm);
  for (const Pending& p : pending_) {
    if (!roomFor(out_.spans, spansRoom_)) {
      full();
      ++out_.droppedPaths;
      continue;
    }
    out_.spans.push_back({p.first, p.points, width, closedByPainting});
  }
  pending_.clear();
}

// The lists grow by doubling, each step charged before it is taken (the
// points' list holds whole points: its room is always even).
template <class T>
bool VectorPathReader::roomFor(std::vector<T>& list, size_t& room) {
  if (list.size() < room) return true;
  const size_t more = std::max<size_t>(16, room);
  if (!charge(more * sizeof(T))) return false;
  room += more;
  if (list.capacity() < room) list.reserve(room);
  return true;
}

bool VectorPathReader::charge(size_t bytes) {
  if (held_ + bytes > maxHeld_) return false;
  held_ += bytes;
  return true;
}

// Past the memory bound the page's paths end: the subpath in hand is
// dropped whole rather than kept cut, and nothing after it is kept.
void VectorPathReader::full() {
  if (full_) return;
  full_ = true;
  cutShort(pdf::reasonFor(pdf::PageLimit::Memory));
  lostPoints_ = currentPoints();
  dropCurrent();
}

void VectorPathReader::cutShort(const char* reason) {
  if (out_.cutShort) return;
  out_.cutShort = true;
  out_.reason = reason;
}

DrawnPaths VectorPathReader::finishDrawn() {
  emit(false);
  return std::move(out_);
}

PagePaths pagePathsOf(DrawnPaths drawn, const PathRules& rules) {
  PagePaths out;
  out.cutShort = drawn.cutShort;
  out.reason = std::move(drawn.reason);
  out.droppedPaths = drawn.droppedPaths;
  out.paths.reserve(drawn.spans.size());
  for (const DrawnPaths::Span& s : drawn.spans) {
    VectorPath p;
    const auto from = drawn.pts.begin() + s.first;
    p.pts.assign(from, from + 2 * size_t(s.points));
    const size_t n = p.pts.size();
    const bool endsMeet = s.points >= rules.closingMinPoints &&
                          std::hypot(p.pts[0] - p.pts[n - 2], p.pts[1] - p.pts[n - 1]) < rules.closingWidths * s.width;
    p.closed = s.closedByPainting || endsMeet;
    p.width = s.width;
    p.len = polylineLength(p.pts);
    out.paths.push_back(std::move(p));
  }
  return out;
}

PagePaths readVectorPaths(const std::vector<pdf::Op>& ops, const PathOps& codes, size_t maxHeldBytes) {
  VectorPathReader reader(codes, maxHeldBytes);
  for (const pdf::Op& op : ops) reader.add(op);
  return reader.finish();
}

namespace {

// The interpreter's pass handing each operation to the reader and letting
// it go.
struct PathSink final : pdf::ContentSink {
  explicit PathSink(VectorPathReader& r) : reader(r) {}
  void text(pdf::TextRun) override {}
  void op(pdf::Op op) override { reader.add(op); }
  bool wantsText() const override { return false; }
  bool keepsOperators() const override { return false; }
  VectorPathReader& reader;
};

}  // namespace

PagePaths readPagePaths(const pdf::Document& doc, int pageIndex, pdf::FontCache& fonts,
                        const pdf::ContentLimits& limits) {
  VectorPathReader reader(PathOps{}, limits.maxHeldBytes);
  PathSink sink(reader);
  try {
    pdf::readPageContent(doc, pageIndex, fonts, sink, limits);
  } catch (...) {
    reader.cutShort(pdf::unreadPageReason());  // rethrows what is not a bound of reading
  }
  return reader.finish();
}

}  // namespace engine
