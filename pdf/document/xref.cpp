/*
 * Reads the cross-reference sections of a PDF into an XrefTable. readXref starts at the startxref
 * offset and follows /XRefStm and /Prev links through a stack, parsing each section as a classic
 * "xref" table or as a cross-reference stream. Sections arrive newest first, so entries go in
 * through setIfUnset. The first section's trailer is kept whole, and later trailers only fill keys
 * it lacks. The table grows on demand but ignores numbers at or above its limit.
 */
#include "pdf/document/xref.h"

#include <set>

#include "pdf/document/object_parser.h"
#include "pdf/object/lexer.h"

namespace pdf {

const XrefEntry& XrefTable::get(uint32_t num) const {
  static const XrefEntry kNone;
  // The static None entry lets callers hold a reference for any number, even one never set.
  return num < entries_.size() ? entries_[num] : kNone;
}

void XrefTable::setIfUnset(uint32_t num, const XrefEntry& e) {
  if (num >= max_) return;
  // A Free entry counts as set: a newer section that frees a number hides older definitions of it.
  if (num < entries_.size() && entries_[num].kind != XrefEntry::Kind::None) return;
  set(num, e);
}

void XrefTable::set(uint32_t num, const XrefEntry& e) {
  if (num >= max_) return;
  // Gaps below num are filled with None entries; max_ bounds the growth.
  if (num >= entries_.size()) entries_.resize(size_t(num) + 1);
  entries_[num] = e;
}

int64_t findStartXref(std::string_view buf) {
  size_t at = buf.rfind("startxref");
  if (at == std::string_view::npos) return -1;
  Lexer lex(buf, at + 9);
  Token tok;
  lex.next(tok);
  if (tok.kind != Tok::Int || tok.i < 0 || uint64_t(tok.i) >= buf.size()) return -1;
  return tok.i;
}

namespace {

// A classic table section ("xref" already read) and its trailer.
bool readTable(Lexer& lex, XrefTable& table, Dict& trailer) {
  Token a, b, c;
  int64_t num = -1;
  bool firstOfSubsection = false;
  for (;;) {
    lex.next(a);
    if (a.kind == Tok::Keyword && a.text == "trailer") break;
    if (a.kind != Tok::Int) return false;
    lex.next(b);
    if (b.kind != Tok::Int) return false;
    size_t third = lex.pos();
    lex.next(c);
    bool isEntry = c.kind == Tok::Keyword && (c.text == "n" || c.text == "f");
    // Example: for "0 2\n0000000000 65535 f", a=0, b=2 and c is the Int 0000000000, so num becomes
    // 0 and the lexer goes back to c to read it as the first entry's offset. "0 0" followed by
    // "trailer" gives an empty subsection.
    if (!isEntry) {
      // A subsection header "first count"; the count is not trusted, the
      // entries that follow are read as long as they look like entries.
      if (a.i < 0 || a.i > int64_t(UINT32_MAX)) return false;
      num = a.i;
      firstOfSubsection = true;
      lex.seek(third);
      continue;
    }
    // Entries before any subsection header make the section unreadable.
    if (num < 0) return false;
    // Some writers number the first subsection from 1 while it starts with
    // the free head of object 0.
    if (firstOfSubsection && num == 1 && c.text == "f" && a.i == 0 && b.i == 65535) num = 0;
    firstOfSubsection = false;
    // Numbers past the 32-bit range are dropped but still counted. A negative offset becomes 0,
    // and so does a generation outside 0..65535.
    if (num <= int64_t(UINT32_MAX)) {
      XrefEntry e;
      if (c.text == "f") {
        e.kind = XrefEntry::Kind::Free;
      } else {
        e.kind = XrefEntry::Kind::InFile;
        e.pos = uint64_t(a.i < 0 ? 0 : a.i);
        e.gen = uint32_t(b.i < 0 || b.i > 65535 ? 0 : b.i);
      }
      // A newer section read earlier wins, and within this section the first entry for a number
      // wins.
      table.setIfUnset(uint32_t(num), e);
    }
    ++num;
  }
  ObjectReader reader(lex, true);
  Object dict;
  if (!reader.read(dict) || !dict.isDict()) return false;
  trailer = dict.asDict();
  return true;
}

uint64_t readField(const unsigned char* p, int width) {
  uint64_t v = 0;
  // Big-endian: bytes 01 23 45 give 0x012345; width 0 gives 0.
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

// A cross-reference stream section at offset.
bool readStreamSection(std::string_view buf, size_t offset, const XrefStreamDecoder& decode, bool overFree,
                       XrefTable& table, Dict& trailer) {
  auto obj = parseIndirectObject(buf, offset, nullptr);
  if (!obj || !obj->value.isStream()) return false;
  const Stream& stream = *obj->value.asStream();
  if (!stream.dict.get("Type").isName("XRef") && !stream.dict.has("W")) return false;
  std::string data = decode(stream);
  if (!readXrefStreamEntries(stream.dict, data, table, overFree)) return false;
  trailer = stream.dict;
  return true;
}

}  // namespace

bool readXrefStreamEntries(const Dict& dict, std::string_view data, XrefTable& table, bool overFree) {
  const Array& w = dict.get("W").asArray();
  if (w.size() < 3) return false;
  int width[3];
  for (int i = 0; i < 3; ++i) {
    int64_t v = w[i].asInt(-1);
    // A field wider than 8 bytes would not fit in uint64, so /W [1 9 1] is refused.
    if (v < 0 || v > 8) return false;
    width[i] = int(v);
  }
  const size_t row = size_t(width[0] + width[1] + width[2]);
  if (row == 0) return false;

  std::vector<std::pair<int64_t, int64_t>> ranges;
  const Array& index = dict.get("Index").asArray();
  // Pairs of first and count; an odd last element is ignored.
  for (size_t i = 0; i + 1 < index.size(); i += 2) ranges.emplace_back(index[i].asInt(-1), index[i + 1].asInt(-1));
  // Without /Index the rows number objects from 0; without /Size as well,
  // every row counts.
  if (ranges.empty()) ranges.emplace_back(0, dict.get("Size").asInt(int64_t(data.size() / row)));

  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  size_t at = 0;
  for (auto [first, count] : ranges) {
    // A range with a negative or non-numeric member is skipped without consuming rows, so the next
    // range reads those same rows.
    if (first < 0 || count < 0) continue;
    // Stops at the end of data, so a trailing partial row is ignored; /W [1 3 2] steps 6 bytes per
    // row.
    for (int64_t k = 0; k < count && at + row <= data.size(); ++k, at += row) {
      // A missing type field means type 1.
      uint64_t type = width[0] ? readField(p + at, width[0]) : 1;
      uint64_t f2 = readField(p + at + width[0], width[1]);
      uint64_t f3 = readField(p + at + width[0] + width[1], width[2]);
      int64_t num = first + k;
      if (num > int64_t(UINT32_MAX)) break;
      XrefEntry e;
      if (type == 1) {
        e.kind = XrefEntry::Kind::InFile;
        e.pos = f2;
        e.gen = uint32_t(f3 > 65535 ? 0 : f3);
      } else if (type == 2) {
        e.kind = XrefEntry::Kind::InStream;
        e.pos = f2;
        e.gen = uint32_t(f3 > UINT32_MAX ? UINT32_MAX : f3);
      } else {
        e.kind = XrefEntry::Kind::Free;  // type 0, and unknown types read as null
      }
      // Only the hybrid stream of a classic section may replace entries the table marked free.
      if (overFree && table.get(uint32_t(num)).kind == XrefEntry::Kind::Free) table.set(uint32_t(num), e);
      else table.setIfUnset(uint32_t(num), e);
    }
  }
  return true;
}

bool readXref(std::string_view buf, size_t startOffset, const XrefStreamDecoder& decode, XrefTable& table,
              Dict& trailer) {
  std::set<uint64_t> seen;
  // Offsets still to read; `hybrid` marks the /XRefStm of a classic section.
  struct Section {
    uint64_t offset;
    bool hybrid;
  };
  // pending is a stack; seen stops /Prev loops and any section reached twice.
  std::vector<Section> pending{{startOffset, false}};
  bool first = true;
  while (!pending.empty()) {
    auto [offset, hybrid] = pending.back();
    pending.pop_back();
    if (offset >= buf.size() || !seen.insert(offset).second) continue;

    Dict sectionTrailer;
    Lexer lex(buf, size_t(offset));
    Token tok;
    lex.next(tok);
    bool ok;
    if (tok.kind == Tok::Keyword && tok.text == "xref") {
      ok = readTable(lex, table, sectionTrailer);
    } else {
      ok = readStreamSection(buf, size_t(offset), decode, hybrid, table, sectionTrailer);
    }
    if (!ok) {
      // Only an unreadable newest section fails the whole read, which sends the caller to repair.
      if (first) return false;
      continue;  // a broken older section: objects it alone defined are repaired on demand
    }
    if (first) {
      // The newest trailer replaces whatever trailer held; older ones only fill missing keys.
      trailer = sectionTrailer;
    } else {
      for (const char* key : {"Root", "Info", "Encrypt", "ID", "Size"})
        if (!trailer.has(key) && sectionTrailer.has(key)) trailer.set(key, sectionTrailer.get(key));
    }
    first = false;
    // Read in this order: the hybrid stream before older sections.
    int64_t prev = sectionTrailer.get("Prev").asInt(-1);
    if (prev >= 0) pending.push_back({uint64_t(prev), false});
    int64_t stm = sectionTrailer.get("XRefStm").asInt(-1);
    // Pushed after /Prev, so popped first: the hybrid stream's entries, which are newer, go in
    // ahead of older sections.
    if (stm >= 0) pending.push_back({uint64_t(stm), true});
  }
  return true;
}

}  // namespace pdf
