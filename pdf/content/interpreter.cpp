/*
 * Interprets PDF content streams for a page, its forms and its annotation appearances, feeding a
 * ContentSink with drawing operations and text runs. execute lexes operands until an operator
 * keyword, and apply updates the graphics state, path and text state from them; forms re-enter
 * execute through runForm and runContent with their own save base. Text glyphs go through
 * showGlyphs into the open RunBuilder, which is split at wide gaps and flushed by endRun after
 * duplicate checks in drawnBefore. Every buffer the page keeps is counted in held_ through charge
 * and release, while bytes read, operators and form nesting are limited separately; marked-content
 * sections hidden by optional content suppress output through hiding_.
 */
#include "pdf/content/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/content/annotations.h"
#include "pdf/content/inline_image.h"
#include "pdf/content/matrix.h"

namespace pdf {

namespace {

// A TJ adjustment wider than this many text heights ends the run: readers
// see separate words there, often in separate table cells or columns, and a
// run must not join them.
constexpr double kRunBreak = 0.5;
// Blank glyphs are the producer's own word spaces, so they end a run only
// when they stretch much wider: spaces that lay out columns.
constexpr double kBlankBreak = 1.5;
// A gap drawn by positioning rather than a space character that still reads
// as a word break; the run's text gets a space there.
constexpr double kWordGap = 0.15;
// Runs of the same text whose origins lie within this many text heights (and
// whose matrices agree as closely) are one text drawn twice.
constexpr double kSameSpot = 0.05;
// Caps the matching distance for large text: a run 40 units tall would allow 0.05 * 40 = 2, which
// this cuts to 1.
constexpr double kSameSpotMax = 1;  // points

// The last n operands as finite numbers.
bool numbers(const std::vector<Object>& args, size_t n, double* out) {
  if (args.size() < n) return false;
  const size_t first = args.size() - n;
  for (size_t i = 0; i < n; ++i) {
    const Object& o = args[first + i];
    if (!o.isNumber()) return false;
    out[i] = o.asNumber();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

// An empty string counts as blank too, since the loop then finds nothing to reject; only ASCII
// white space and the UTF-8 no-break space qualify.
bool isBlank(const std::string& u) {
  if (u == "\xC2\xA0") return true;  // no-break space
  for (char c : u)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

bool finite(const Matrix& m) {
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

std::vector<double> toArgs(const Matrix& m) { return {m.begin(), m.end()}; }

}  // namespace

namespace {

// Appends into caller-owned vectors; a null vector tells the interpreter not to build that kind of
// output at all.
class ListSink final : public ContentSink {
 public:
  ListSink(std::vector<TextRun>* runs, std::vector<Op>* ops) : runs_(runs), ops_(ops) {}
  void text(TextRun run) override { runs_->push_back(std::move(run)); }
  void op(Op op) override { ops_->push_back(std::move(op)); }
  bool wantsText() const override { return runs_ != nullptr; }
  bool wantsOperators() const override { return ops_ != nullptr; }

 private:
  std::vector<TextRun>* runs_;
  std::vector<Op>* ops_;
};

}  // namespace

// The sink is asked once what it wants; the flags stay fixed for the interpreter's lifetime.
Interpreter::Interpreter(const Document& doc, FontCache& fonts, ContentSink& sink, const ContentLimits& limits)
    : doc_(doc), fonts_(fonts), sink_(sink), text_(sink.wantsText()), ops_(sink.wantsOperators()),
      keepsOps_(sink.keepsOperators()), optional_(doc), limits_(limits) {}

// lists_ is declared before sink_, so the ListSink exists when sink_ binds to it. keepsOps_ is
// true because the vectors hold every operator, which must therefore stay charged.
Interpreter::Interpreter(const Document& doc, FontCache& fonts, std::vector<TextRun>* runs, std::vector<Op>* ops,
                         const ContentLimits& limits)
    : doc_(doc), fonts_(fonts), lists_(std::make_unique<ListSink>(runs, ops)), sink_(*lists_), text_(runs != nullptr),
      ops_(ops != nullptr), keepsOps_(true), optional_(doc), limits_(limits) {}

Interpreter::~Interpreter() = default;

// held_ is raised before the check, so a throw leaves it counting the refused bytes.
void Interpreter::charge(size_t bytes) {
  held_ += bytes;
  if (held_ > limits_.maxHeldBytes) throw PageLimitError(PageLimit::Memory);
}

// The remaining allowance is computed with min so it cannot wrap when held_ already exceeds the
// bound; nothing is charged.
void Interpreter::require(size_t bytes) {
  if (bytes > limits_.maxHeldBytes - std::min(held_, limits_.maxHeldBytes)) throw PageLimitError(PageLimit::Memory);
}

std::string Interpreter::decode(const Stream& stream) {
  // The decoder gets only what the page may still hold, so an oversized stream fails during
  // decoding instead of after.
  const size_t budget = limits_.maxHeldBytes - std::min(held_, limits_.maxHeldBytes);
  std::string data;
  try {
    data = doc_.decodeStream(stream, budget);
  } catch (const Error& e) {
    // An oversized stream becomes a page memory limit; any other decoding error propagates to the
    // caller unchanged.
    if (e.kind() == ErrorKind::TooLarge) throw PageLimitError(PageLimit::Memory);
    throw;
  }
  charge(data.size());
  return data;
}

// Contents may be a single stream or an array of them; parts that do not resolve to a stream are
// skipped.
void Interpreter::runPage(const PageInfo& page) {
  Object contents = doc_.get(page.dict.asDict(), "Contents");
  std::vector<Object> parts;
  if (contents.isArray()) {
    parts = contents.asArray();
  } else {
    parts.push_back(contents);
  }
  // One stream decoded at a time: a page never holds its whole content.
  const size_t base = stackBase_;
  // The page's saves start at the current stack size, so Q in its content cannot pop states below
  // it.
  stackBase_ = stack_.size();
  // One operand vector for all streams, so operands left at the end of one stream reach the first
  // operator of the next.
  std::vector<Object> args;
  for (const Object& part : parts) {
    Object stream = doc_.resolve(part);
    const Stream* st = stream.asStream();
    if (!st) continue;
    const std::string data = decode(*st);
    execute(data, page.resources, args);
    // Each stream's bytes are given back once it has run, so only one decoded stream is charged at
    // a time.
    release(data.size());
  }
  while (stack_.size() > stackBase_) restore();
  stackBase_ = base;
  truncateMarks(0);  // a section the page leaves open does not reach its annotations
  // Annotations start from a fresh graphics state and are skipped when their optional content is
  // off.
  for (const Appearance& ap : pageAppearances(doc_, page))
    if (optional_.visible(ap.oc))
      runForm(ap.stream, ap.ref, page.resources, ap.mapping, OpCode::BeginAnnotation, OpCode::EndAnnotation, true);
}

// Runs one stream with its own save base and fresh operands; saves it leaves open are restored so
// the caller's state comes back.
void Interpreter::runContent(std::string_view content, const Object& resources) {
  const size_t base = stackBase_;
  stackBase_ = stack_.size();
  std::vector<Object> args;
  execute(content, resources, args);
  while (stack_.size() > stackBase_) restore();
  stackBase_ = base;
}

void Interpreter::execute(std::string_view content, const Object& resources, std::vector<Object>& args) {
  // work_ grows for every stream and every form use and is never reduced, so a form drawn many
  // times costs its size each time.
  work_ += content.size();
  if (work_ > limits_.maxWorkBytes) throw PageLimitError(PageLimit::Work);
  Lexer lex(content);
  ObjectReader reader(lex, false);
  Object operand;
  // What the operands in hand hold; those carried over from the page's
  // previous stream are charged again here.
  size_t argBytes = 0;
  for (const Object& a : args) argBytes += sizeof(Object) + a.asString().size();
  // Carried-over operands were released when the previous stream ended, so they are charged again
  // here.
  charge(argBytes);
  auto clearArgs = [&] {
    args.clear();
    release(argBytes);
    argBytes = 0;
  };
  for (;;) {
    // The reader's budget is renewed before every read from what the page may still hold.
    reader.setBudget(limits_.maxHeldBytes - std::min(held_, limits_.maxHeldBytes));
    if (reader.read(operand)) {
      // Past maxOperands the operands already held are dropped and their bytes released before the
      // new one is kept.
      if (args.size() >= limits_.maxOperands) clearArgs();  // runaway operands: junk
      const size_t cost = sizeof(Object) + reader.lastCost();
      charge(cost);
      argBytes += cost;
      args.push_back(std::move(operand));
      continue;
    }
    // The reader ran out of its byte budget while reading an object.
    if (reader.exhausted()) throw PageLimitError(PageLimit::Memory);
    const Token& stop = reader.stop();
    if (stop.kind == Tok::Eof) break;
    // A stray delimiter keeps the operands gathered so far for the next operator.
    if (stop.kind != Tok::Keyword) continue;  // a stray delimiter
    // Unknown keywords count toward the operator limit as well.
    if (++operators_ > limits_.maxOperators) throw PageLimitError(PageLimit::Operators);
    Operator op = lookupOperator(stop.text);
    if (op == Operator::BeginInline) {
      // The inline image reads its dictionary and skips its binary data straight from the lexer.
      inlineImage(lex, reader, resources);
    } else if (op != Operator::Unknown) {
      apply(op, args, resources);
    }
    // Operands are dropped after every keyword, known or not, so they never reach a later
    // operator.
    clearArgs();
  }
  // The bytes of operands still held are released here, but the operands themselves stay in args
  // for the next stream.
  release(argBytes);
}

void Interpreter::apply(Operator op, std::vector<Object>& args, const Object& resources) {
  double v[6];
  const bool text = text_, paths = ops_;
  switch (op) {
    case Operator::Save: save(); break;
    case Operator::Restore: restore(); break;
    case Operator::Concat:
      // The new matrix is applied before the current CTM, and only the cm operand matrix is
      // emitted, not the resulting CTM.
      if (numbers(args, 6, v)) {
        Matrix m{v[0], v[1], v[2], v[3], v[4], v[5]};
        gs_.ctm = multiply(m, gs_.ctm);
        emit(OpCode::Transform, toArgs(m));
      }
      break;
    case Operator::LineWidth:
      if (numbers(args, 1, v)) {
        gs_.lineWidth = v[0];
        emit(OpCode::SetLineWidth, {v[0]});
      }
      break;
    case Operator::ExtGState:
      if (!args.empty() && args.back().isName()) extGState(args.back().asName(), resources);
      break;

    // Path segments and the current point are tracked only when the sink wants operators.
    case Operator::MoveTo:
      if (paths && numbers(args, 2, v)) {
        addSegment({SegKind::MoveTo, {v[0], v[1]}});
        sx_ = cx_ = v[0];
        sy_ = cy_ = v[1];
      }
      break;
    case Operator::LineTo:
      // LineTo and the curve operators need a segment before them; without one they are ignored.
      if (paths && !path_.empty() && numbers(args, 2, v)) {
        addSegment({SegKind::LineTo, {v[0], v[1]}});
        cx_ = v[0];
        cy_ = v[1];
      }
      break;
    case Operator::CurveTo:
      if (paths && !path_.empty() && numbers(args, 6, v)) {
        addSegment({SegKind::CurveTo, {v[0], v[1], v[2], v[3], v[4], v[5]}});
        cx_ = v[4];
        cy_ = v[5];
      }
      break;
    case Operator::CurveToV:  // first control point on the current point
      if (paths && !path_.empty() && numbers(args, 4, v)) {
        addSegment({SegKind::CurveTo, {cx_, cy_, v[0], v[1], v[2], v[3]}});
        cx_ = v[2];
        cy_ = v[3];
      }
      break;
    case Operator::CurveToY:  // second control point on the end point
      if (paths && !path_.empty() && numbers(args, 4, v)) {
        addSegment({SegKind::CurveTo, {v[0], v[1], v[2], v[3], v[2], v[3]}});
        cx_ = v[2];
        cy_ = v[3];
      }
      break;
    case Operator::ClosePath:
      if (paths && !path_.empty()) {
        addSegment({SegKind::Close, {}});
        cx_ = sx_;
        cy_ = sy_;
      }
      break;
    // A degenerate rectangle becomes one line: 10 20 0 5 re gives a move to (10,20), a line to
    // (10,25) and a close. The current point ends at the corner (x, y).
    case Operator::Rectangle:
      if (paths && numbers(args, 4, v)) {
        const double x = v[0], y = v[1], w = v[2], h = v[3];
        addSegment({SegKind::MoveTo, {x, y}});
        if (w == 0 || h == 0) {
          addSegment({SegKind::LineTo, {x + w, y + h}});
        } else {
          addSegment({SegKind::LineTo, {x + w, y}});
          addSegment({SegKind::LineTo, {x + w, y + h}});
          addSegment({SegKind::LineTo, {x, y + h}});
        }
        addSegment({SegKind::Close, {}});
        sx_ = cx_ = x;
        sy_ = cy_ = y;
      }
      break;
    case Operator::Stroke: paint(PaintOp::Stroke, false); break;
    case Operator::CloseStroke: paint(PaintOp::CloseStroke, true); break;
    case Operator::Fill:
    case Operator::FillObsolete: paint(PaintOp::Fill, false); break;
    case Operator::EvenOddFill: paint(PaintOp::EvenOddFill, false); break;
    case Operator::FillStroke: paint(PaintOp::FillStroke, false); break;
    case Operator::EvenOddFillStroke: paint(PaintOp::EvenOddFillStroke, false); break;
    case Operator::CloseFillStroke: paint(PaintOp::CloseFillStroke, true); break;
    case Operator::CloseEvenOddFillStroke: paint(PaintOp::CloseEvenOddFillStroke, true); break;
    case Operator::EndPath: paint(PaintOp::EndPath, false); break;

    // Only the text matrices reset; font, spacing and leading stay in the graphics state.
    case Operator::BeginText: tm_ = tlm_ = kIdentity; break;
    case Operator::CharSpacing:
      if (numbers(args, 1, v)) gs_.text.charSpacing = v[0];
      break;
    case Operator::WordSpacing:
      if (numbers(args, 1, v)) gs_.text.wordSpacing = v[0];
      break;
    case Operator::HorizScaling:
      // Tz takes a percentage: 100 gives a scale of 1.
      if (numbers(args, 1, v)) gs_.text.hScale = v[0] / 100;
      break;
    case Operator::Leading:
      if (numbers(args, 1, v)) gs_.text.leading = v[0];
      break;
    case Operator::Rise:
      if (numbers(args, 1, v)) gs_.text.rise = v[0];
      break;
    case Operator::SetFont:
      // Tf needs a font name followed by a numeric size; the font is looked up in the resources'
      // Font dictionary.
      if (text && args.size() >= 2 && args[args.size() - 2].isName() && numbers(args, 1, v)) {
        Object fonts = doc_.get(resources.asDict(), "Font");
        setFont(fonts.asDict().get(args[args.size() - 2].asName()), v[0]);
      }
      break;
    case Operator::MoveText:
      if (numbers(args, 2, v)) nextLine(v[0], v[1]);
      break;
    case Operator::MoveTextSetLeading:
      if (numbers(args, 2, v)) {
        // TD stores the negated y offset as leading: 0 -14 TD makes the leading 14, so a later T*
        // moves down by 14.
        gs_.text.leading = -v[1];
        nextLine(v[0], v[1]);
      }
      break;
    case Operator::TextMatrix:
      if (numbers(args, 6, v)) tm_ = tlm_ = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
      break;
    case Operator::NextLine: nextLine(0, -gs_.text.leading); break;
    case Operator::ShowText:
      if (text && !args.empty() && args.back().isString()) showString(args.back().asString());
      break;
    case Operator::ShowTextArray:
      if (text && !args.empty() && args.back().isArray()) showArray(args.back().asArray());
      break;
    case Operator::NextLineShow:
      nextLine(0, -gs_.text.leading);
      if (text && !args.empty() && args.back().isString()) showString(args.back().asString());
      break;
    // The string is taken off first so the two numbers before it become the last operands. Without
    // valid numbers the spacing stays as it was, but the line still advances and the string is
    // shown.
    case Operator::NextLineSpacingShow:
      if (args.size() >= 3 && args.back().isString()) {
        Object str = std::move(args.back());
        args.pop_back();
        if (numbers(args, 2, v)) {
          gs_.text.wordSpacing = v[0];
          gs_.text.charSpacing = v[1];
        }
        nextLine(0, -gs_.text.leading);
        if (text) showString(str.asString());
      }
      break;

    case Operator::XObject:
      if (!args.empty() && args.back().isName()) invokeXObject(args.back().asName(), resources);
      break;

    // BMC pushes a non-hiding mark so its EMC pairs with it.
    case Operator::BeginMarked: marks_.push_back(false); break;
    case Operator::BeginMarkedProps: beginMarked(args, resources); break;
    case Operator::EndMarked: endMarked(); break;

    default: break;  // colour, shading, compatibility sections: nothing to record
  }
}

// Reads key and value pairs up to the ID keyword; non-name keys are skipped, and a failed value
// read ends the dictionary.
void Interpreter::inlineImage(Lexer& lex, ObjectReader& reader, const Object& resources) {
  Dict image;
  Object key, value;
  for (;;) {
    if (!reader.read(key)) {
      if (reader.stop().kind == Tok::Keyword || reader.stop().kind == Tok::Eof) break;
      continue;
    }
    if (!key.isName()) continue;
    if (!reader.read(value)) break;
    image.set(key.asName(), std::move(value));
  }
  // Without ID no data is skipped and parsing continues after the stopping token.
  if (reader.stop().kind != Tok::Keyword || reader.stop().text != "ID") return;
  // The raw bytes are taken from the lexer's position, so the reader is synced with it first.
  reader.sync();
  const std::string_view buf = lex.buffer();
  size_t start = lex.pos();
  if (start < buf.size() && isPdfWhite(uint8_t(buf[start]))) ++start;  // the one white space after ID
  const int64_t length = inlineImageDataLength(doc_, image, resources.asDict());
  // The lexer always jumps past EI, so binary image data is never lexed, whether or not anything
  // is emitted.
  lex.seek(findInlineImageEnd(buf, start, length).resume);
  if (!ops_ || hiding_ > 0) return;
  double w = double(inlineImageEntry(image, "Width", "W").asInt());
  double h = double(inlineImageEntry(image, "Height", "H").asInt());
  // An image mask gets 1 when it is 1 by 1 and 0 otherwise; other inline images always report
  // width and height.
  if (inlineImageEntry(image, "ImageMask", "IM").asBool()) emit(OpCode::PaintImageMask, {w == 1 && h == 1 ? 1.0 : 0.0});
  else emit(OpCode::PaintInlineImage, {w, h});
}

void Interpreter::invokeXObject(const std::string& name, const Object& resources) {
  Object xobjects = doc_.get(resources.asDict(), "XObject");
  const Object& entry = xobjects.asDict().get(name);
  Object x = doc_.resolve(entry);
  const Stream* st = x.asStream();
  // Nothing is drawn from an unresolved entry, inside a hidden section, or when the XObject's own
  // optional content is off.
  if (!st || hiding_ > 0 || !optional_.visible(st->dict.get("OC"))) return;
  const std::string subtype = doc_.get(st->dict, "Subtype").asName();
  if (subtype == "Form") {
    // runForm treats an empty Ref as a direct form and caches it by stream address.
    runForm(x, entry.asRef(), resources, arrayMatrix(doc_, st->dict.get("Matrix")), OpCode::BeginForm, OpCode::EndForm,
            false);
  } else if (subtype == "Image" && ops_) {
    double w = double(doc_.get(st->dict, "Width").asInt());
    double h = double(doc_.get(st->dict, "Height").asInt());
    // An image reports its size only when both sides are positive; otherwise PaintImage carries no
    // operands.
    if (doc_.get(st->dict, "ImageMask").asBool()) emit(OpCode::PaintImageMask, {w == 1 && h == 1 ? 1.0 : 0.0});
    else if (w > 0 && h > 0) emit(OpCode::PaintImage, {w, h});
    else emit(OpCode::PaintImage);
  }
}

void Interpreter::runForm(const Object& form, Ref ref, const Object& resources, const Matrix& matrix, OpCode begin,
                          OpCode end, bool freshState) {
  const Stream* st = form.asStream();
  // Nesting is cut off at maxFormDepth, and a form already being drawn through the same reference
  // is skipped.
  if (!st || depth_ >= limits_.maxFormDepth) return;
  const bool indirect = ref != Ref{};
  if (indirect && std::find(activeForms_.begin(), activeForms_.end(), ref) != activeForms_.end())
    return;  // a form that draws itself

  // Decoded once per page; every use is charged to the page's work again.
  FormContent& cached = indirect ? formsByRef_[ref] : formsByStream_[st];
  // Decoded on first use and then shared; the held stream keeps the address used as key from being
  // reused by another stream.
  if (!cached.data) {
    cached.stream = form.streamPtr();
    cached.data = std::make_shared<const std::string>(decode(*st));
  }
  const std::shared_ptr<const std::string> content = cached.data;
  Object own = doc_.get(st->dict, "Resources");
  // A form without its own Resources dictionary uses the caller's.
  const Object& formResources = own.isDict() ? own : resources;

  // The caller's state is pushed directly, not through save, so the save depth limit does not
  // apply and the begin operator is emitted instead of Save.
  stack_.push_back(gs_);
  // Annotations start from default state, so the matrix is applied to the identity CTM.
  if (freshState) gs_ = GState{};
  gs_.ctm = multiply(matrix, gs_.ctm);
  emit(begin, toArgs(matrix));
  // The text matrices are not part of GState, so they are kept aside and restored separately.
  const Matrix tm = tm_, tlm = tlm_;
  std::vector<Segment> path;
  // The caller's unpainted path is set aside so paint operators inside the form see only the
  // form's own segments.
  path.swap(path_);
  if (indirect) activeForms_.push_back(ref);
  ++depth_;
  const size_t marks = marks_.size();

  // runContent sets the save base above the state pushed here, so a Q in the form cannot pop it.
  runContent(*content, formResources);

  truncateMarks(marks);  // sections left open end with the form
  --depth_;
  if (indirect) activeForms_.pop_back();
  clearPath();  // a path the form left unpainted
  path_.swap(path);
  tm_ = tm;
  tlm_ = tlm;
  // The caller's state comes back whatever the form did to the stack above it.
  gs_ = std::move(stack_.back());
  stack_.pop_back();
  emit(end);
}

// Only LW and a Font entry of the form [font size] are taken from the ExtGState dictionary.
void Interpreter::extGState(const std::string& name, const Object& resources) {
  Object states = doc_.get(resources.asDict(), "ExtGState");
  Object state = doc_.resolve(states.asDict().get(name));
  const Dict& d = state.asDict();
  Object lw = doc_.get(d, "LW");
  if (lw.isNumber() && std::isfinite(lw.asNumber())) {
    gs_.lineWidth = lw.asNumber();
    emit(OpCode::SetLineWidth, {gs_.lineWidth});
  }
  if (text_) {
    Object font = doc_.get(d, "Font");
    const Array& a = font.asArray();
    if (a.size() >= 2) {
      Object size = doc_.resolve(a[1]);
      if (size.isNumber() && std::isfinite(size.asNumber())) setFont(a[0], size.asNumber());
    }
  }
}

// Only an OC tag can hide content; its properties are either a name looked up in the resources'
// Properties or given inline.
void Interpreter::beginMarked(const std::vector<Object>& args, const Object& resources) {
  bool hides = false;
  if (args.size() >= 2 && args[args.size() - 2].isName("OC")) {
    const Object& props = args.back();
    if (props.isName()) {
      Object named = doc_.get(resources.asDict(), "Properties");
      hides = !optional_.visible(named.asDict().get(props.asName()));
    } else {
      hides = !optional_.visible(props);
    }
  }
  marks_.push_back(hides);
  if (hides) ++hiding_;
}

// An EMC without a matching BMC or BDC is ignored.
void Interpreter::endMarked() {
  if (marks_.empty()) return;
  if (marks_.back()) --hiding_;
  marks_.pop_back();
}

void Interpreter::truncateMarks(size_t size) {
  while (marks_.size() > size) endMarked();
}

void Interpreter::setFont(const Object& entry, double size) {
  gs_.text.font = fonts_.get(entry);
  gs_.text.size = size;
}

// A q past the depth limit is only counted, so its matching Q is absorbed later instead of popping
// a real state.
void Interpreter::save() {
  if (stack_.size() >= limits_.maxSaveDepth) {
    ++droppedSaves_;
    return;
  }
  stack_.push_back(gs_);
  emit(OpCode::Save);
}

void Interpreter::restore() {
  // Dropped saves are paired first, following the nesting order in which they were refused.
  if (droppedSaves_ > 0) {
    --droppedSaves_;
    return;
  }
  if (stack_.size() <= stackBase_) return;  // more Q than q: ignored, as viewers do
  gs_ = std::move(stack_.back());
  stack_.pop_back();
  emit(OpCode::Restore);
}

void Interpreter::emit(OpCode code, std::vector<double> args) {
  if (ops_) push(Op{code, std::move(args), nullptr});
}

// When the sink keeps operators, the Op itself is charged and its segments stay charged; otherwise
// the segments are released once the Op is handed on.
void Interpreter::push(Op op) {
  // A path's segments were charged as they were added; a sink that lets
  // its operators go gives them back.
  const size_t segments = op.path ? op.path->segments.size() * sizeof(Segment) : 0;
  if (keepsOps_) {
    charge(sizeof(Op) + op.args.size() * sizeof(double) + (op.path ? sizeof(PathObject) : 0));
  } else {
    release(segments);
  }
  sink_.op(std::move(op));
}

void Interpreter::addSegment(const Segment& s) {
  charge(sizeof(Segment));
  path_.push_back(s);
}

void Interpreter::clearPath() {
  release(path_.size() * sizeof(Segment));
  path_.clear();
}

void Interpreter::paint(PaintOp op, bool close) {
  // A path inside a hidden section is dropped and its segments released without emitting anything.
  if (!ops_ || path_.empty()) return;
  if (hiding_ > 0) {
    clearPath();
    return;
  }
  // Closing variants add a Close unless the path already ends with one.
  if (close && path_.back().kind != SegKind::Close) addSegment({SegKind::Close, {}});
  auto path = std::make_shared<PathObject>();
  path->paint = op;
  // The segments move into the PathObject, leaving path_ empty for the next path.
  path->segments.swap(path_);
  push(Op{OpCode::Path, {}, std::move(path)});
}

// ---------------------------------------------------------------------------
// Text

Matrix Interpreter::textToPage() const { return multiply(tm_, gs_.ctm); }

// The offset is applied before the line matrix, so it is scaled by it: with a line matrix scaled
// by 2, 10 0 Td moves 20 units.
void Interpreter::nextLine(double tx, double ty) {
  tlm_ = multiply(Matrix{1, 0, 0, 1, tx, ty}, tlm_);
  tm_ = tlm_;
}

// Moves the text origin d text units along the matrix's x axis, or its y axis for vertical fonts.
void Interpreter::advanceText(double d) {
  if (gs_.text.font && gs_.text.font->vertical()) {
    tm_[4] += d * tm_[2];
    tm_[5] += d * tm_[3];
  } else {
    tm_[4] += d * tm_[0];
    tm_[5] += d * tm_[1];
  }
}

// Only called from showGlyphs after a font is known. The run matrix folds font size, horizontal
// scaling and rise into Tm x CTM.
void Interpreter::beginRun() {
  const TextState& ts = gs_.text;
  const Matrix m = textToPage();
  rb_ = RunBuilder{};
  rb_.open = true;
  rb_.run.matrix = multiply(Matrix{ts.size * ts.hScale, 0, 0, ts.size, 0, ts.rise}, m);
  // Width is later measured in text units along the writing direction, so scale follows the
  // matching axis.
  rb_.scale = ts.font->vertical() ? yScale(m) : xScale(m);
  double height = std::abs(ts.size) * yScale(m);
  if (ts.font->isType3()) {
    // Type 3 glyphs have no em of their own: their box, taken through the
    // FontMatrix into text space, tells how tall the text is.
    height *= ts.font->ascent() - ts.font->descent();
  }
  rb_.run.height = height;
}

// With atInk, trailing blanks are cut off: the text is shortened to inkText and the width taken
// from inkAdvance.
void Interpreter::endRun(bool atInk) {
  if (!rb_.open) return;
  rb_.open = false;
  std::string& text = rb_.run.text;
  double advance = rb_.advance;
  if (atInk) {
    text.resize(rb_.inkText);
    advance = rb_.inkAdvance;
  }
  // Width is measured before NFKC normalisation, which may change the text but not where it was
  // drawn.
  if (text.empty() || hiding_ > 0) return;
  rb_.run.width = std::abs(advance) * rb_.scale;
  text = nfkcCompat(text);
  if (text.empty() || !finite(rb_.run.matrix) || !std::isfinite(rb_.run.width) || !std::isfinite(rb_.run.height) ||
      drawnBefore(rb_.run))
    return;
  charge(sizeof(TextRun) + rb_.run.text.size());
  sink_.text(std::move(rb_.run));
}

// CAD plots and fake-bold producers draw the same text twice on the same
// spot; a reader sees it once. Runs are filed by text and by the 1-point cell
// of their origin, so a page with thousands of equal labels stays cheap.
bool Interpreter::drawnBefore(const TextRun& run) {
  const Matrix& m = run.matrix;
  // Example: a run 10 units tall matches within 0.05 * 10 = 0.5 units of an earlier origin.
  const double near = std::min(kSameSpot * run.height, kSameSpotMax);
  const double scale = std::abs(m[0]) + std::abs(m[1]) + std::abs(m[2]) + std::abs(m[3]);
  // Neighbouring cells are searched too, so origins just either side of a cell boundary still
  // match.
  const double cx = std::floor(m[4]), cy = std::floor(m[5]);
  // One key, its cell rewritten in place for each neighbour.
  const size_t n = run.text.size();
  std::string k = run.text;
  // The key is the text bytes followed by the raw bytes of the two cell coordinates.
  k.resize(n + 2 * sizeof(double));
  auto key = [&](double x, double y) -> const std::string& {
    std::memcpy(k.data() + n, &x, sizeof x);
    std::memcpy(k.data() + n + sizeof x, &y, sizeof y);
    return k;
  };
  for (double dx = -1; dx <= 1; ++dx) {
    for (double dy = -1; dy <= 1; ++dy) {
      auto it = shown_.find(key(cx + dx, cy + dy));
      if (it == shown_.end()) continue;
      for (const Matrix& o : it->second) {
        const double linear =
            std::abs(o[0] - m[0]) + std::abs(o[1] - m[1]) + std::abs(o[2] - m[2]) + std::abs(o[3] - m[3]);
        // A match needs both origin coordinates within near and the summed difference of the four
        // linear entries within 5% of their summed magnitude.
        if (std::abs(o[4] - m[4]) <= near && std::abs(o[5] - m[5]) <= near && linear <= kSameSpot * scale) return true;
      }
    }
  }
  // The 64 bytes stand for the map node's own overhead.
  charge(run.text.size() + 2 * sizeof(double) + sizeof(Matrix) + 64);  // the entry and its node
  shown_[key(cx, cy)].push_back(m);
  return false;
}

void Interpreter::showString(const std::string& bytes) {
  showGlyphs(bytes);
  // A Tj ends its run at its last glyph, trailing blanks included.
  endRun(false);
}

void Interpreter::showGlyphs(const std::string& bytes) {
  const Font* font = gs_.text.font.get();
  if (!font) return;
  const TextState& ts = gs_.text;
  const bool vertical = font->vertical();
  const double em = std::abs(ts.size);
  glyphs_.clear();
  // The glyphs of one string live only while it is shown, but a huge string
  // would need far more for them than it holds itself.
  require(bytes.size() * sizeof(Glyph));
  // The reusable buffer is freed once it has grown past 4096 glyphs, so one huge string does not
  // keep its memory for the rest of the page.
  if (glyphs_.capacity() > 4096) std::vector<Glyph>().swap(glyphs_);
  font->decode(bytes, glyphs_);
  for (const Glyph& g : glyphs_) {
    const double spacing = ts.charSpacing + (g.wordSpace ? ts.wordSpacing : 0);
    // Displacement in text space; vertical writing advances downwards.
    const double d = vertical ? g.vAdvance * ts.size + spacing : (g.width * ts.size + spacing) * ts.hScale;
    const double forward = vertical ? -d : d;
    const bool blank = isBlank(g.unicode);
    // A run's matrix is taken at the first glyph's origin, before the text position advances.
    if (!rb_.open) {
      beginRun();
    } else if (!blank) {
      // shift is the adjustment in ems since the last inked glyph; gap runs from that glyph's end
      // to this glyph. At size 10 with ink ending at 50, a blank of width 3 and a TJ -200 adding 2
      // give shift 0.2 and gap 0.5, so the run continues.
      const double shift = em > 0 ? (rb_.adjusted + rb_.pending) / em : 0;
      const double gap = em > 0 ? (rb_.advance + rb_.pending - rb_.inkAdvance) / em : 0;
      if (std::abs(shift) > kRunBreak || gap > kBlankBreak || gap < -kRunBreak) {
        // The old run loses its trailing blanks and the new one starts at the current text
        // position.
        endRun(true);
        beginRun();
      } else {
        rb_.advance += rb_.pending;
        rb_.pending = 0;
        // A space is inserted only when the run has ink and no blank already follows its last
        // inked glyph.
        if (gap > kWordGap && rb_.inkText > 0 && rb_.run.text.size() == rb_.inkText) rb_.run.text += ' ';
      }
    } else {
      // An adjustment before a blank counts both as advance and toward the next shift.
      rb_.advance += rb_.pending;
      rb_.adjusted += rb_.pending;
      rb_.pending = 0;
    }
    rb_.run.text += g.unicode;
    rb_.advance += forward;
    if (!blank) {
      rb_.inkAdvance = rb_.advance;
      rb_.inkText = rb_.run.text.size();
      rb_.adjusted = 0;
    }
    advanceText(d);
  }
}

// The number is in thousandths of the font size, and a positive one moves backwards: 250 at size
// 12 with a scale of 1 gives d = -3.
void Interpreter::adjust(double thousandths) {
  const TextState& ts = gs_.text;
  const bool vertical = ts.font && ts.font->vertical();
  const double d = vertical ? -thousandths / 1000 * ts.size : -thousandths / 1000 * ts.size * ts.hScale;
  // Adjustments made while a run is open wait in pending, in the run's forward direction, until a
  // glyph decides whether they split it.
  if (rb_.open) rb_.pending += vertical ? -d : d;
  advanceText(d);
}

// The whole TJ array builds one run, split only by showGlyphs, and its end keeps trailing blanks.
void Interpreter::showArray(const Array& items) {
  if (!gs_.text.font) return;
  for (const Object& item : items) {
    if (item.isString()) {
      showGlyphs(item.asString());
    } else if (item.isNumber() && std::isfinite(item.asNumber())) {
      adjust(item.asNumber());
    }
  }
  endRun(false);
}

}  // namespace pdf
