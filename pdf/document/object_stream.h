// The members of an object stream (/Type /ObjStm): a header of /N pairs
// "number offset" followed, from /First on, by the objects themselves.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pdf/object/object.h"

namespace pdf {

struct ObjectStreamMember {
  uint32_t num = 0;
  size_t begin = 0;  // offset of the object in the decoded data
  size_t end = 0;    // where the next member starts (or the data ends)
};

// The members listed in the header of decoded data; damaged pairs end the
// list, members outside the data are dropped.
std::vector<ObjectStreamMember> readObjectStreamMembers(std::string_view data, const Dict& dict);

// The direct object of one member (references kept as references).
Object parseObjectStreamMember(std::string_view data, const ObjectStreamMember& member);

}  // namespace pdf
