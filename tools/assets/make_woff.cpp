// Wraps TrueType fonts as WOFF 1.0, one IN.ttf OUT.woff pair after another:
//   make_woff Geist-Regular.ttf geist-sans-400.woff ...
// Exits 2 on bad arguments and 1 when a file cannot be read, wrapped or written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/assets/woff.h"

int main(int argc, char** argv) {
  if (argc < 3 || (argc - 1) % 2 != 0) {
    std::fprintf(stderr, "usage: make_woff IN.ttf OUT.woff [IN.ttf OUT.woff ...]\n");
    return 2;
  }
  for (int i = 1; i < argc; i += 2) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make_woff: cannot read %s\n", argv[i]);
      return 1;
    }
    std::string sfnt{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
      std::string woff = varnolt::assets::sfntToWoff(sfnt);
      std::ofstream out(argv[i + 1], std::ios::binary);
      if (!(out << woff) || !out.flush()) {
        std::fprintf(stderr, "make_woff: cannot write %s\n", argv[i + 1]);
        return 1;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make_woff: %s: %s\n", argv[i], e.what());
      return 1;
    }
  }
  return 0;
}
