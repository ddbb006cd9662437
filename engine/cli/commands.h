// Sub-commands of varnolt-cli. Each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;  // the arguments after the sub-command

int info(const Args& args);
int text(const Args& args);
int takeoff(const Args& args);
int overlay(const Args& args);

// Reads a whole file; throws std::runtime_error with a user-facing message.
std::string readFile(const std::string& path);

}  // namespace cli
