// What a page shows, as the takeoff engine reads it: text runs in content
// order and, on request, the drawing operations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/document/document.h"

namespace pdf {

using Matrix = std::array<double, 6>;  // [a b c d e f]

// One text-showing operation (or a piece of a TJ cut at a large gap).
struct TextRun {
  std::string text;   // UTF-8, NFKC compatibility forms applied
  Matrix matrix;      // run origin in page space, text size folded in (Tm x CTM with Tfs, Th, Trise)
  double width = 0;   // advance along the baseline, points (page space)
  double height = 0;  // text height, points (page space)
};

enum class OpCode : uint8_t {
  Save,
  Restore,
  Transform,         // args: a b c d e f
  SetLineWidth,      // args: w
  Path,              // a PathObject
  PaintImage,        // an image XObject (args: width, height when known)
  PaintInlineImage,  // args: width, height
  PaintImageMask,    // args: solid (1 when a 1x1 mask that paints a solid colour)
  BeginForm,         // args: the form's matrix a b c d e f (applied after the Transform ops within)
  EndForm,
  BeginAnnotation,  // args: the appearance's mapping matrix a b c d e f
  EndAnnotation,
};

enum class PaintOp : uint8_t {
  Stroke,
  CloseStroke,
  Fill,
  EvenOddFill,
  FillStroke,
  EvenOddFillStroke,
  CloseFillStroke,
  CloseEvenOddFillStroke,
  EndPath,
};

enum class SegKind : uint8_t { MoveTo, LineTo, CurveTo, Close };

struct Segment {
  SegKind kind;
  double pts[6];  // MoveTo/LineTo: x y; CurveTo: x1 y1 x2 y2 x3 y3; Close: none
};

struct PathObject {
  PaintOp paint;
  std::vector<Segment> segments;  // in user space (before the current transform)
};

struct Op {
  OpCode code;
  std::vector<double> args;
  std::shared_ptr<const PathObject> path;  // for OpCode::Path
};

// Bounds that keep hostile content from exhausting the stack, memory or time.
// Past one of the per-page bounds the page ends with PageLimitError; the
// numbers sit far above the densest real drawing sheets.
struct ContentLimits {
  int maxFormDepth = 32;       // forms inside forms
  size_t maxOperands = 64;     // more before one operator: junk, dropped
  size_t maxSaveDepth = 1024;  // q inside q
  // Memory a page holds at once: the content stream being read, the forms it
  // decoded, its operands and the glyphs of the string in hand, its text runs
  // and operators. A dense sheet of 6 MB of drawing holds a twentieth of it
  // while it is read, a quarter with its operators kept; the
  // bound also caps one decoded content stream, whose decoding costs time.
  size_t maxHeldBytes = size_t(128) << 20;
  // Content bytes interpreted for a page, white space and comments included
  // and every use of a form counted again: what bounds the time a page takes
  // (a few seconds at this size).
  size_t maxWorkBytes = size_t(256) << 20;
  size_t maxOperators = 5'000'000;  // per page, forms and annotations included
};

// Receives what a page shows as one interpreter pass reads it: text runs and
// drawing operations, each in content order, as a display list would.
class ContentSink {
 public:
  virtual ~ContentSink() = default;
  virtual void text(TextRun run) = 0;
  virtual void op(Op op) = 0;
  // What the sink asks for: without text, fonts are not loaded; without
  // operators, paths are not built.
  virtual bool wantsText() const { return true; }
  virtual bool wantsOperators() const { return true; }
  // Whether the sink keeps the operators it receives, so that they count
  // towards what the page holds (text runs always do).
  virtual bool keepsOperators() const { return true; }
};

class FontCache;

// Why the page being read was left unread, for the exception in flight: a
// bound of reading passed (PageLimitError) or memory ran out while reading
// it (pdf::Error(TooLarge), std::bad_alloc); the page is lost, the document
// stays usable. Rethrows any other exception. Call only inside a catch block.
const char* unreadPageReason();
// "Page 2 was not read: <reason>." for the 0-based page 1.
std::string unreadPageNote(int pageIndex, const char* reason);

// Reads a page once into a sink: its content streams, then its annotation
// appearances. Throws PageLimitError past a bound of the limits, and what
// the sink throws; damaged content yields what could be read.
void readPageContent(const Document& doc, int pageIndex, FontCache& fonts, ContentSink& sink,
                     const ContentLimits& limits = {});

// A page's content, fetched from an open document. Releasing the object frees
// everything it holds.
class PageContent {
 public:
  // Interprets the page's content streams and annotation appearances.
  // Damaged content yields what could be read; past a bound of the limits
  // it throws PageLimitError (the page is lost, the document stays usable),
  // and only other resource limits throw otherwise.
  PageContent(const Document& doc, int pageIndex);
  // The same with fonts shared across pages; the cache must outlive this.
  PageContent(const Document& doc, int pageIndex, FontCache& fonts, const ContentLimits& limits = {});
  PageContent(PageContent&&) noexcept;
  ~PageContent();

  const PageInfo& info() const { return *info_; }
  const std::vector<TextRun>& textRuns() const { return runs_; }
  // Interprets the content again to list the drawing operations; kept until
  // releaseOperators().
  const std::vector<Op>& operators();
  void releaseOperators();

 private:
  const Document& doc_;
  const PageInfo* info_;
  std::unique_ptr<FontCache> ownFonts_;  // when no cache was given
  FontCache* fonts_;
  std::vector<TextRun> runs_;
  std::vector<Op> ops_;
  bool opsFetched_ = false;
  ContentLimits limits_;
};

}  // namespace pdf
