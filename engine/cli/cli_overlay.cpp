// varnolt-cli overlay FILE RESULT.json OUT.pdf: writes "Overlay.pdf" of a plan
// set from a stored takeoff result (as `takeoff` wrote it), without running
// the takeoff again; for benchmarks and for marking up fixture results.
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/cli/commands.h"
#include "engine/markup/fonts.h"
#include "engine/markup/overlay.h"
#include "engine/model/json.h"

namespace cli {

int overlay(const Args& args) {
  if (args.size() != 3) {
    std::fputs("usage: varnolt-cli overlay FILE RESULT.json OUT.pdf\n", stderr);
    return 2;
  }
  engine::TakeoffResult result = engine::resultFromJson(readFile(args[1]));
  std::string pdf = engine::writeOverlay(std::make_shared<const std::string>(readFile(args[0])), result,
                                         engine::loadDeliverableFonts(), {});
  std::ofstream out(args[2], std::ios::binary);
  out << pdf;
  if (!out) throw std::runtime_error("Cannot write " + args[2] + ".");
  return 0;
}

}  // namespace cli
