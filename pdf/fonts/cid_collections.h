// Adobe's CJK character collections (CNS1, GB1, Japan1, Korea1): the Unicode
// text of their CIDs, and the codespaces of the registry's predefined CMaps.
// The predefined CMaps' code-to-CID tables are not kept: only their codes'
// lengths are known here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// The collection a CIDSystemInfo Ordering names; -1 when not one of them.
int collectionIndex(std::string_view ordering);

// Appends the text of a CID of a collection; false when it has none.
bool appendCollectionText(int collection, uint32_t cid, std::string& out);

// The lowest CID of a collection whose text is the code point.
std::optional<uint32_t> collectionCid(int collection, uint32_t codePoint);

struct PredefinedCMapInfo {
  std::string_view ordering;    // e.g. "Japan1"
  std::string_view codespaces;  // codespace ranges as hex pairs: "<00> <80> <8140> <9FFC>"
  bool vertical = false;
};
std::optional<PredefinedCMapInfo> findPredefinedCMap(std::string_view name);

}  // namespace pdf
