// Writes the example plan set and, when asked, its expected takeoff list.
//   bramholt_example <out.pdf> [<expected.md>]
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/example/plan_set.h"

namespace {

// The stream state is checked after close(), so a failed open, a failed write or a failed final
// flush all return false.
bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means bad usage; 1 means a write failure or an exception during generation.
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <out.pdf> [<expected.md>]\n", argv[0]);
    return 2;
  }
  try {
    if (!writeFile(argv[1], example::buildPlanSet())) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
    // The takeoff is written only when a second path is given, and only after the PDF was written
    // successfully.
    if (argc == 3 && !writeFile(argv[2], example::expectedTakeoff())) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "example plan set: %s\n", e.what());
    return 1;
  }
  return 0;
}
