// varnolt-cli: the engine on the command line, for tests and benchmarks.
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "engine/cli/commands.h"

namespace cli {

// In one read into a string of the file's size: copying through a string
// stream took half the time of refusing a 100 MB file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("Cannot open " + path + ".");
  const std::streamoff size = in.tellg();
  if (size < 0) throw std::runtime_error("Cannot read " + path + ".");
  std::string bytes(size_t(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) throw std::runtime_error("Cannot read " + path + ".");
  return bytes;
}

}  // namespace cli

namespace {

void usage() {
  std::fputs(
      "usage: varnolt-cli info FILE\n"
      "       varnolt-cli text FILE\n"
      "       varnolt-cli takeoff FILE [--name NAME] --out DIR\n"
      "       varnolt-cli overlay FILE RESULT.json OUT.pdf\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string_view cmd = argv[1];
  cli::Args args(argv + 2, argv + argc);
  try {
    if (cmd == "info") return cli::info(args);
    if (cmd == "text") return cli::text(args);
    if (cmd == "takeoff") return cli::takeoff(args);
    if (cmd == "overlay") return cli::overlay(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  usage();
  return 2;
}
