// A page's rotation (/Rotate): the page is shown turned clockwise by it, in
// quarter turns. Pure functions.
#pragma once

namespace pdf {

// Whole degrees as a direction in [0, 360): -90 is 270, 450 is 90.
constexpr long long wrapDegrees(long long degrees) {
  const long long r = degrees % 360;
  return r < 0 ? r + 360 : r;
}

// The rotation a page is shown with: 0, 90, 180 or 270; an angle that is no
// multiple of 90 is shown unturned, 0.
constexpr int normaliseRotation(long long degrees) {
  const long long r = wrapDegrees(degrees);
  return r % 90 == 0 ? static_cast<int>(r) : 0;
}

}  // namespace pdf
