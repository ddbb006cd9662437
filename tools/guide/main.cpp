// Writes the quick-start guide with the document fonts of the page's assets.
//   quick_start_guide <out.pdf>
#include <cstdio>
#include <exception>
#include <fstream>

#include "engine/markup/fonts.h"
#include "tools/guide/quick_start.h"

// Returns 2 for a wrong argument count, 1 when the guide cannot be built or written, and 0 on
// success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out.pdf>\n", argv[0]);
    return 2;
  }
  try {
    const std::string bytes = guide::buildQuickStart(engine::loadDeliverableFonts());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Closing flushes the stream, so the state check after close() also catches buffered writes
    // that failed.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quick-start guide: %s\n", e.what());
    return 1;
  }
  return 0;
}
