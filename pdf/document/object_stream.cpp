#include "pdf/document/object_stream.h"

#include <algorithm>

#include "pdf/object/lexer.h"

namespace pdf {

std::vector<ObjectStreamMember> readObjectStreamMembers(std::string_view data, const Dict& dict) {
  std::vector<ObjectStreamMember> members;
  const int64_t n = dict.get("N").asInt(-1);
  const int64_t first = dict.get("First").asInt(-1);
  if (n <= 0 || first < 0 || uint64_t(first) > data.size()) return members;

  Lexer lex(data.substr(0, size_t(first)));
  Token num, off;
  // Each pair takes at least four bytes, which bounds a lying /N.
  for (int64_t i = 0; i < n && i <= first / 4 + 1; ++i) {
    lex.next(num);
    lex.next(off);
    if (num.kind != Tok::Int || off.kind != Tok::Int || num.i < 0 || num.i > int64_t(UINT32_MAX) || off.i < 0) break;
    if (uint64_t(off.i) >= data.size() - size_t(first)) continue;
    members.push_back({uint32_t(num.i), size_t(first) + size_t(off.i), data.size()});
  }
  // Offsets are normally ascending, but the end of each member is the start
  // of the nearest one after it whatever the order.
  std::vector<size_t> starts;
  starts.reserve(members.size());
  for (const auto& m : members) starts.push_back(m.begin);
  std::sort(starts.begin(), starts.end());
  for (auto& m : members) {
    auto it = std::upper_bound(starts.begin(), starts.end(), m.begin);
    if (it != starts.end()) m.end = *it;
  }
  return members;
}

Object parseObjectStreamMember(std::string_view data, const ObjectStreamMember& member) {
  if (member.begin >= data.size() || member.end > data.size() || member.end < member.begin) return Object();
  Lexer lex(data.substr(0, member.end), member.begin);
  ObjectReader reader(lex, true);
  Object out;
  reader.read(out);
  return out;
}

}  // namespace pdf
