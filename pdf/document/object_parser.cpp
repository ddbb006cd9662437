#include "pdf/document/object_parser.h"

#include "pdf/object/lexer.h"

namespace pdf {

namespace {

bool isEol(char c) { return c == '\r' || c == '\n'; }

// Offset of the first stream byte after the "stream" keyword ending at pos:
// the keyword is followed by CRLF or LF (a lone CR and stray spaces before
// the end of line are tolerated).
size_t skipStreamEol(std::string_view buf, size_t pos) {
  size_t p = pos;
  while (p < buf.size() && (buf[p] == ' ' || buf[p] == '\t')) ++p;
  if (p >= buf.size() || !isEol(buf[p])) return pos;
  if (buf[p] == '\r') ++p;
  if (p < buf.size() && buf[p] == '\n') ++p;
  return p;
}

}  // namespace

size_t streamDataEnd(std::string_view buf, size_t dataStart, std::optional<int64_t> length) {
  if (dataStart > buf.size()) return buf.size();
  if (length && *length >= 0 && uint64_t(*length) <= buf.size() - dataStart) {
    size_t p = dataStart + size_t(*length);
    size_t q = p;
    while (q < buf.size() && q - p < 4 && isPdfWhite(buf[q])) ++q;
    if (buf.substr(q, 9) == "endstream") return p;
  }
  size_t end = buf.find("endstream", dataStart);
  size_t endobj = buf.find("endobj", dataStart);
  if (end == std::string_view::npos || (endobj != std::string_view::npos && endobj < end)) end = endobj;
  if (end == std::string_view::npos) return buf.size();
  // The end of line before the keyword belongs to it, not to the data.
  if (end > dataStart && buf[end - 1] == '\n') --end;
  if (end > dataStart && buf[end - 1] == '\r') --end;
  return end;
}

std::optional<IndirectObject> parseIndirectObject(std::string_view buf, size_t offset, const LengthResolver& length,
                                                  std::optional<uint32_t> expectNum) {
  if (offset >= buf.size()) return std::nullopt;
  Lexer lex(buf, offset);
  Token num, gen, kw;
  lex.next(num);
  lex.next(gen);
  lex.next(kw);
  if (num.kind != Tok::Int || gen.kind != Tok::Int || kw.kind != Tok::Keyword || kw.text != "obj") return std::nullopt;
  if (num.i < 0 || num.i > int64_t(UINT32_MAX) || gen.i < 0 || gen.i > 65535) return std::nullopt;
  if (expectNum && uint32_t(num.i) != *expectNum) return std::nullopt;

  IndirectObject out;
  out.ref = Ref{uint32_t(num.i), uint32_t(gen.i)};
  ObjectReader reader(lex, true);
  reader.read(out.value);  // an empty object ("N G obj endobj") reads as null
  reader.sync();

  Token tok;
  size_t before = lex.pos();
  lex.next(tok);
  if (tok.kind == Tok::Keyword && tok.text == "stream" && out.value.isDict()) {
    const Dict& dict = out.value.asDict();
    std::optional<int64_t> len;
    const Object& l = dict.get("Length");
    if (l.isInt()) len = l.asInt();
    else if (l.isRef() && length) len = length(l.asRef());
    size_t start = skipStreamEol(buf, lex.pos());
    size_t end = streamDataEnd(buf, start, len);
    auto stream = std::make_shared<Stream>();
    stream->dict = dict;
    stream->raw.assign(buf.substr(start, end - start));
    out.dataStart = start;
    out.dataSize = end - start;
    stream->self = out.ref;
    out.value = Object(std::shared_ptr<const Stream>(std::move(stream)));
    lex.seek(end);
    lex.next(tok);
    if (tok.kind == Tok::Keyword && tok.text == "endstream") {
      before = lex.pos();
      lex.next(tok);
    }
  }
  if (tok.kind == Tok::Keyword && tok.text == "endobj") before = lex.pos();
  out.end = before;
  return out;
}

}  // namespace pdf
