// Writes the brand mark as PNG files, one per STYLE SIZE OUT.png triple:
//   make_mark mark 256 varnolt-mark-256.png maskable 512 icon-maskable-512.png ...
// STYLE is mark, full or maskable (see mark.h). Exits 2 on bad arguments and
// 1 when a file cannot be written.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assets/mark.h"

int main(int argc, char** argv) {
  using namespace varnolt::assets;
  if (argc < 4 || (argc - 1) % 3 != 0) {
    std::fprintf(stderr, "usage: make_mark STYLE SIZE OUT.png [STYLE SIZE OUT.png ...]\n");
    return 2;
  }
  for (int i = 1; i < argc; i += 3) {
    MarkStyle style;
    char* end = nullptr;
    long size = std::strtol(argv[i + 1], &end, 10);
    if (!parseMarkStyle(argv[i], style) || *end != '\0' || size < 1 || size > 4096) {
      std::fprintf(stderr, "make_mark: bad style or size: %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
    int n = static_cast<int>(size);
    if (!stbi_write_png(argv[i + 2], n, n, 4, drawMark(style, n).data(), n * 4)) {
      std::fprintf(stderr, "make_mark: cannot write %s\n", argv[i + 2]);
      return 1;
    }
  }
  return 0;
}
