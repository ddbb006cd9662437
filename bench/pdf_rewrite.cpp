// pdf-rewrite IN OUT [REPETITIONS]: opens IN with the editing writer and
// saves it to OUT, REPETITIONS times (default 1), as the overlay does before
// it draws anything. For bench/write_speed.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "pdf/write/editable_document.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pdf-rewrite IN OUT [REPETITIONS]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  try {
    std::string out;
    for (int r = 0; r < reps; ++r) out = pdf::EditableDocument::open(bytes.str())->save();
    std::ofstream(argv[2], std::ios::binary) << out;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdf-rewrite: %s\n", e.what());
    return 1;
  }
  return 0;
}
