// Small pieces the call-out passes build their rows with.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/model/records.h"

namespace engine {

inline void appendOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

inline std::string joinTexts(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// A counted row with a known quantity in EA and nothing else set.
inline TakeoffItem blankRow(std::string key, CategoryKey category, std::string description) {
  TakeoffItem r;
  r.key = std::move(key);
  r.category = category;
  r.description = std::move(description);
  r.quantityKnown = true;
  r.unit = "EA";
  return r;
}

}  // namespace engine
