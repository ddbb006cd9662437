// The content-stream interpreter. One machine serves both consumers: with a
// run list it collects text runs, with an operator list it records the
// drawing operations; either or both may be given.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/content/font_cache.h"
#include "pdf/content/operators.h"
#include "pdf/content/optional_content.h"
#include "pdf/content/page_content.h"
#include "pdf/object/lexer.h"

namespace pdf {

class Interpreter {
 public:
  Interpreter(const Document& doc, FontCache& fonts, ContentSink& sink, const ContentLimits& limits = {});
  // Collects into lists instead; either may be null, and is then not built.
  Interpreter(const Document& doc, FontCache& fonts, std::vector<TextRun>* runs, std::vector<Op>* ops,
              const ContentLimits& limits = {});
  ~Interpreter();

  // The page's content streams, read one after the other as one content
  // (operands carry over from a stream to the next), then its annotation
  // appearances. Throws PageLimitError past the limits; anything damaged is
  // skipped.
  void runPage(const PageInfo& page);
  // One content stream with these resources, drawn from the current state
  // (at first the identity matrix); saves it leaves open are closed.
  void runContent(std::string_view content, const Object& resources);

 private:
  struct TextState {
    std::shared_ptr<const Font> font;
    double size = 0;
    double charSpacing = 0, wordSpacing = 0, hScale = 1, leading = 0, rise = 0;
  };
  struct GState {
    Matrix ctm{1, 0, 0, 1, 0, 0};
    double lineWidth = 1;
    TextState text;
  };
  // The text run being built from one text-showing operation.
  struct RunBuilder {
    bool open = false;
    TextRun run;
    double scale = 0;       // page-space length of one text-space unit along the writing direction
    double advance = 0;     // text space, up to the last glyph
    double inkAdvance = 0;  // advance at the end of the last glyph that shows something
    size_t inkText = 0;     // text length at that glyph
    double pending = 0;     // TJ adjustments not yet followed by a glyph
    double adjusted = 0;    // TJ adjustments since the last glyph that shows something
  };

  void execute(std::string_view content, const Object& resources, std::vector<Object>& args);
  // A stream's decoded bytes within what the page may still hold; charged.
  std::string decode(const Stream& stream);
  void charge(size_t bytes);   // throws PageLimitError(Memory) past the bound
  void require(size_t bytes);  // the same for memory needed only a moment
  void release(size_t bytes) { held_ -= std::min(held_, bytes); }
  void addSegment(const Segment& s);
  void clearPath();
  void push(Op op);
  void apply(Operator op, std::vector<Object>& args, const Object& resources);
  void inlineImage(Lexer& lex, ObjectReader& reader, const Object& resources);
  void invokeXObject(const std::string& name, const Object& resources);
  void runForm(const Object& form, Ref ref, const Object& resources, const Matrix& matrix, OpCode begin, OpCode end,
               bool freshState);
  void extGState(const std::string& name, const Object& resources);
  void beginMarked(const std::vector<Object>& args, const Object& resources);
  void endMarked();
  void truncateMarks(size_t size);
  void setFont(const Object& entry, double size);

  void save();
  void restore();
  void emit(OpCode code, std::vector<double> args = {});
  void paint(PaintOp op, bool close);

  // Text.
  Matrix textToPage() const;  // Tm x CTM
  void advanceText(double d);
  void showString(const std::string& bytes);  // one run
  void showGlyphs(const std::string& bytes);  // into the open run
  void showArray(const Array& items);
  void adjust(double thousandths);
  void beginRun();
  void endRun(bool atInk);
  bool drawnBefore(const TextRun& run);
  void nextLine(double tx, double ty);

  const Document& doc_;
  FontCache& fonts_;
  std::unique_ptr<ContentSink> lists_;  // the sink of the list constructor
  ContentSink& sink_;
  const bool text_, ops_, keepsOps_;  // what the sink asks for

  GState gs_;
  std::vector<GState> stack_;
  size_t stackBase_ = 0;     // saves below this belong to an enclosing form
  size_t droppedSaves_ = 0;  // q past the depth limit, whose Q are ignored too
  Matrix tm_{1, 0, 0, 1, 0, 0}, tlm_{1, 0, 0, 1, 0, 0};
  RunBuilder rb_;
  std::vector<Glyph> glyphs_;
  // The matrices of the page's runs by text and origin cell, to drop text
  // drawn twice over.
  std::unordered_map<std::string, std::vector<Matrix>> shown_;

  std::vector<Segment> path_;
  double cx_ = 0, cy_ = 0;  // current point
  double sx_ = 0, sy_ = 0;  // start of the current subpath

  OptionalContent optional_;
  std::vector<bool> marks_;  // open marked-content sections: whether each hides its content
  size_t hiding_ = 0;        // how many of them do

  ContentLimits limits_;
  size_t held_ = 0;  // bytes the page holds now (see ContentLimits)
  size_t work_ = 0;  // content bytes interpreted so far
  size_t operators_ = 0;
  int depth_ = 0;
  std::vector<Ref> activeForms_;
  // Forms decoded once per page, by object or, when direct, by stream.
  struct FormContent {
    std::shared_ptr<const Stream> stream;  // keeps a direct stream's address unique
    std::shared_ptr<const std::string> data;
  };
  std::map<Ref, FormContent> formsByRef_;
  std::unordered_map<const Stream*, FormContent> formsByStream_;
};

}  // namespace pdf
