// Affine matrices [a b c d e f] as PDF writes them: a point (x, y) maps to
// (a·x + c·y + e, b·x + d·y + f).
#pragma once

#include <cmath>

#include "pdf/content/page_content.h"

namespace pdf {

inline constexpr Matrix kIdentity{1, 0, 0, 1, 0, 0};

// The matrix that applies m first, then n (PDF's m × n).
inline Matrix multiply(const Matrix& m, const Matrix& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

inline void transformPoint(const Matrix& m, double x, double y, double& ox, double& oy) {
  ox = m[0] * x + m[2] * y + m[4];
  oy = m[1] * x + m[3] * y + m[5];
}

// Lengths of the images of the unit vectors along x and y.
inline double xScale(const Matrix& m) { return std::hypot(m[0], m[1]); }
inline double yScale(const Matrix& m) { return std::hypot(m[2], m[3]); }

}  // namespace pdf
