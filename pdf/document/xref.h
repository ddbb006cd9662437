// The cross-reference: where each object lives, read from classic tables,
// cross-reference streams, hybrid files and chains of incremental updates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/object/object.h"

namespace pdf {

struct XrefEntry {
  enum class Kind : uint8_t { None, Free, InFile, InStream };
  Kind kind = Kind::None;
  uint32_t gen = 0;  // InFile: generation; InStream: index within the object stream
  uint64_t pos = 0;  // InFile: byte offset; InStream: number of the object stream
};

class XrefTable {
 public:
  // Object numbers at or above maxObjects are ignored, which bounds memory
  // for files that claim absurd numbers.
  explicit XrefTable(size_t maxObjects) : max_(maxObjects) {}

  // The entry for num; kind None when no section defined it.
  const XrefEntry& get(uint32_t num) const;
  // Sections are read newest first, so an entry already set is kept.
  void setIfUnset(uint32_t num, const XrefEntry& e);
  void set(uint32_t num, const XrefEntry& e);
  // One past the highest object number with an entry.
  uint32_t size() const { return uint32_t(entries_.size()); }
  size_t maxObjects() const { return max_; }

 private:
  std::vector<XrefEntry> entries_;
  size_t max_;
};

// Decodes the filters of a cross-reference stream (such streams are never
// encrypted). May throw pdf::Error.
using XrefStreamDecoder = std::function<std::string(const Stream&)>;

// Reads the sections from startOffset along /XRefStm and /Prev (each offset
// at most once), newest definition winning, into table; trailer gets the
// newest trailer, completed with keys only older trailers have. Returns
// false when the first section is unreadable (the caller then repairs).
bool readXref(std::string_view buf, size_t startOffset, const XrefStreamDecoder& decode, XrefTable& table,
              Dict& trailer);

// The offset named by the last "startxref", or -1 when there is none.
int64_t findStartXref(std::string_view buf);

// Entries of one decoded cross-reference stream into table, set where unset
// and, with overFree, also over free entries: the table part of a hybrid
// section may list as free what its stream holds. Returns false when /W is
// unusable.
bool readXrefStreamEntries(const Dict& dict, std::string_view data, XrefTable& table, bool overFree = false);

}  // namespace pdf
