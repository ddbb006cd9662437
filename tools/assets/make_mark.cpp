// Draws the brand mark: a gold rounded square with a white "V" whose right
// stroke ends in a count badge, 256 pixels square with transparent corners.
//   make_mark OUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kSize = 256;
constexpr int kSamples = 4;  // per axis, for smooth edges
constexpr double kGold[3] = {0.69, 0.553, 0.247};

double distToSegment(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool insideRoundedSquare(double x, double y) {
  const double inset = 8, radius = 56;
  double cx = std::clamp(x, inset + radius, kSize - inset - radius);
  double cy = std::clamp(y, inset + radius, kSize - inset - radius);
  return std::hypot(x - cx, y - cy) <= radius;
}

bool insideV(double x, double y) {
  const double half = 17;  // half the stroke width
  return distToSegment(x, y, 70, 74, 124, 186) <= half || distToSegment(x, y, 124, 186, 170, 92) <= half;
}

bool insideBadge(double x, double y) { return std::hypot(x - 184, y - 70) <= 26; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_mark OUT.png\n");
    return 2;
  }
  std::vector<unsigned char> rgba(kSize * kSize * 4);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      double cover = 0, white = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          double x = px + (sx + 0.5) / kSamples, y = py + (sy + 0.5) / kSamples;
          if (!insideRoundedSquare(x, y)) continue;
          cover += 1;
          if (insideV(x, y) || insideBadge(x, y)) white += 1;
        }
      }
      unsigned char* p = &rgba[(py * kSize + px) * 4];
      double n = kSamples * kSamples;
      double w = cover > 0 ? white / cover : 0;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::lround(255 * (kGold[c] * (1 - w) + w)));
      p[3] = static_cast<unsigned char>(std::lround(255 * cover / n));
    }
  }
  if (!stbi_write_png(argv[1], kSize, kSize, 4, rgba.data(), kSize * 4)) {
    std::fprintf(stderr, "make_mark: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
