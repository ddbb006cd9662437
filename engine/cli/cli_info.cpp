#include <cstdio>

#include "engine/cli/commands.h"

namespace cli {

int info(const Args&) {
  std::fputs("varnolt-cli info: not built yet\n", stderr);
  return 1;
}

}  // namespace cli
