// Loads a shared table of cases from shell/testdata (also read by the page's tests).
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace shell {

inline nlohmann::json load_table(const std::string& name) {
  std::ifstream in(std::string(VARNOLT_SOURCE_DIR) + "/shell/testdata/" + name);
  if (!in) throw std::runtime_error("missing test table " + name);
  return nlohmann::json::parse(in);
}

}  // namespace shell
