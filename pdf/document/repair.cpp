/*
 * Rebuilds the cross-reference of a damaged file from its bytes. scanFile finds each "N G obj"
 * header, parses the object, skips past it and any stream data, and records its offset, so that
 * later definitions win. It also collects catalogs, object streams and trailer candidates, and
 * merges the trailers in file order. addObjectStreamMembers then adds one object stream's members
 * without hiding direct definitions that come later in the file.
 */
#include "pdf/document/repair.h"

#include <algorithm>
#include <utility>

#include "pdf/document/object_parser.h"
#include "pdf/object/lexer.h"

namespace pdf {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Start of "N G" right before the "obj" at k, or npos when the bytes there
// are not an object header.
size_t headerStart(std::string_view buf, size_t k) {
  size_t p = k;
  auto skipWhite = [&] {
    size_t q = p;
    while (p > 0 && isPdfWhite(buf[p - 1])) --p;
    return q != p;
  };
  auto skipDigits = [&](size_t maxLen) {
    size_t q = p;
    while (p > 0 && isDigit(buf[p - 1]) && q - p < maxLen) --p;
    return q != p;
  };
  // For "\n12 0 obj" this returns the offset of '1'. At least one white byte must separate the
  // parts. An eleventh digit, or a letter right before the number as in "a12 0 obj", leaves a
  // regular byte there and refuses the match.
  if (!skipWhite() || !skipDigits(5) || !skipWhite() || !skipDigits(10)) return std::string_view::npos;
  if (p > 0 && isPdfRegular(buf[p - 1])) return std::string_view::npos;
  return p;
}

}  // namespace

ScanResult scanFile(std::string_view buf, size_t maxObjects) {
  ScanResult out(maxObjects);
  std::vector<std::pair<size_t, Dict>> trailers;
  Object encrypt;  // the last dictionary that looks like a security handler's

  size_t from = 0;
  while (from < buf.size()) {
    size_t k = buf.find("obj", from);
    if (k == std::string_view::npos) break;
    from = k + 3;
    // Refuses an "obj" that runs on into a longer word, such as "objects".
    if (k + 3 < buf.size() && isPdfRegular(buf[k + 3])) continue;
    size_t start = headerStart(buf, k);
    if (start == std::string_view::npos) continue;

    Lexer lex(buf, start);
    Token num, gen, kw;
    lex.next(num);
    lex.next(gen);
    lex.next(kw);
    if (num.kind != Tok::Int || gen.kind != Tok::Int || num.i > int64_t(UINT32_MAX) || gen.i > 65535) continue;
    ObjectReader reader(lex, true);
    Object value;
    reader.read(value);
    reader.sync();
    size_t next = lex.pos();
    Token tok;
    lex.next(tok);
    if (tok.kind == Tok::Keyword && tok.text == "stream" && value.isDict()) {
      const Object& len = value.asDict().get("Length");
      std::optional<int64_t> length;
      if (len.isInt()) length = len.asInt();
      // Skipping the data keeps bytes inside streams from passing for objects.
      next = streamDataEnd(buf, lex.pos(), length);
    }
    // Resuming after the parsed object keeps an "obj" inside its strings or dictionaries from
    // being taken for another header.
    from = std::max(from, next);

    const uint32_t n = uint32_t(num.i);
    // Plain set: a later definition in the file overwrites an earlier one.
    out.table.set(n, XrefEntry{XrefEntry::Kind::InFile, uint32_t(gen.i), start});
    const Object& type = value.asDict().get("Type");
    if (type.isName("Catalog")) out.catalogs.push_back(n);
    else if (type.isName("ObjStm")) out.objectStreams.push_back(n);
    else if (type.isName("XRef")) trailers.emplace_back(start, value.asDict());
    else if (value.isDict() && value.asDict().get("Filter").isName("Standard") && value.asDict().get("O").isString() &&
             value.asDict().get("U").isString())
      encrypt = Object(Ref{n, uint32_t(gen.i)});
  }

  for (size_t k = buf.find("trailer"); k != std::string_view::npos; k = buf.find("trailer", k + 7)) {
    Lexer lex(buf, k + 7);
    ObjectReader reader(lex, true);
    Object dict;
    if (reader.read(dict) && dict.isDict()) trailers.emplace_back(k, dict.asDict());
  }
  // Stream dictionaries and classic trailers were gathered in separate passes; sorting by offset
  // restores file order, so in the merge below the later trailer's key wins.
  std::stable_sort(trailers.begin(), trailers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [pos, dict] : trailers)
    for (const auto& [key, value] : dict)
      if (key == "Root" || key == "Info" || key == "Encrypt" || key == "ID") out.trailer.set(key, value);
  // With every trailer lost, an encrypted file must still not pass for a
  // plain one.
  if (!out.trailer.has("Encrypt") && encrypt.isRef()) out.trailer.set("Encrypt", encrypt);
  return out;
}

void addObjectStreamMembers(XrefTable& table, uint32_t streamNum, const std::vector<ObjectStreamMember>& members) {
  auto position = [&](const XrefEntry& e) -> uint64_t {
    if (e.kind == XrefEntry::Kind::InFile) return e.pos;
    if (e.kind == XrefEntry::Kind::InStream && e.pos <= UINT32_MAX) return table.get(uint32_t(e.pos)).pos;
    return 0;
  };
  const uint64_t here = table.get(streamNum).pos;
  for (size_t i = 0; i < members.size(); ++i) {
    const uint32_t num = members[i].num;
    if (num == streamNum) continue;
    const XrefEntry& old = table.get(num);
    // A direct definition at a larger offset than the stream stays; free entries give 0 and are
    // replaced. Example: with the stream at 3000, a member also defined at 5000 keeps that entry,
    // while one at 1000 becomes member i of the stream.
    if (old.kind != XrefEntry::Kind::None && position(old) > here) continue;
    table.set(num, XrefEntry{XrefEntry::Kind::InStream, uint32_t(i), streamNum});
  }
}

}  // namespace pdf
