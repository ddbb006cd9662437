#include <cstdio>

#include "engine/cli/commands.h"

namespace cli {

int takeoff(const Args&) {
  std::fputs("varnolt-cli takeoff: not built yet\n", stderr);
  return 1;
}

}  // namespace cli
