#include <cstdio>

#include "engine/cli/commands.h"

namespace cli {

int text(const Args&) {
  std::fputs("varnolt-cli text: not built yet\n", stderr);
  return 1;
}

}  // namespace cli
