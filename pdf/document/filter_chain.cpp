/*
 * Turns a stream dictionary's /Filter and /DecodeParms (or /DP) into an ordered list of filters,
 * each name paired with the parameters at the same index and every parameter value resolved.
 */
#include "pdf/document/filter_chain.h"

namespace pdf {

namespace {

Dict resolvedParms(const Object& parms, const std::function<Object(const Object&)>& resolve) {
  Dict out;
  for (const auto& [key, value] : resolve(parms).asDict()) out.set(key, resolve(value));
  return out;
}

}  // namespace

std::vector<FilterSpec> filterChain(const Dict& streamDict, const std::function<Object(const Object&)>& resolve) {
  std::vector<FilterSpec> chain;
  Object filter = resolve(streamDict.get("Filter"));
  // /DecodeParms wins over the short /DP when both are present.
  Object parms = resolve(streamDict.has("DecodeParms") ? streamDict.get("DecodeParms") : streamDict.get("DP"));
  auto add = [&](const Object& name, const Object& p) {
    if (!name.isName() || name.asName() == "Crypt") return;
    chain.push_back({name.asName(), resolvedParms(p, resolve)});
  };
  if (filter.isName()) {
    // A single name takes the first element of a parms array, or null when that array is empty.
    add(filter, parms.isArray() ? (parms.asArray().empty() ? Object() : parms.asArray()[0]) : parms);
  } else if (filter.isArray()) {
    const Array& names = filter.asArray();
    const Array& list = parms.asArray();
    for (size_t i = 0; i < names.size(); ++i) {
      // Filters past the end of a shorter parms array get null; a single dictionary given for a
      // filter array applies to the first filter only.
      Object p = parms.isArray() ? (i < list.size() ? list[i] : Object()) : (i == 0 ? parms : Object());
      add(resolve(names[i]), p);
    }
  }
  return chain;
}

}  // namespace pdf
