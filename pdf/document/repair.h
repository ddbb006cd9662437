// Rebuilding the cross-reference of a damaged file by scanning its bytes for
// "N G obj" headers, trailer dictionaries and cross-reference streams.
#pragma once

#include <string_view>
#include <vector>

#include "pdf/document/object_stream.h"
#include "pdf/document/xref.h"

namespace pdf {

struct ScanResult {
  XrefTable table;                      // the last definition in the file of each object
  Dict trailer;                         // all trailers found, later keys winning
  std::vector<uint32_t> catalogs;       // objects with /Type /Catalog, in file order
  std::vector<uint32_t> objectStreams;  // objects with /Type /ObjStm, in file order
  explicit ScanResult(size_t maxObjects) : table(maxObjects) {}
};

ScanResult scanFile(std::string_view buf, size_t maxObjects);

// Adds the members of object stream streamNum to table, except where a
// definition later in the file exists (an object stream counts as being
// where the stream object is).
void addObjectStreamMembers(XrefTable& table, uint32_t streamNum, const std::vector<ObjectStreamMember>& members);

}  // namespace pdf
