// Number formatting and rounding as the engine's texts and stored records
// write numbers (the same forms the page's JavaScript produces).
#pragma once

#include <string>

namespace engine {

// Nearest tenth / whole number, an exact half towards positive infinity.
double roundTenth(double v);
double roundWhole(double v);

// The shortest text that reads back as the same double, in JavaScript's
// Number-to-string form: 12, 0.1, 1.5e-7, 1e+21, NaN, Infinity.
std::string jsNumber(double v);

// Exactly one decimal (the value is rounded to a tenth first): 0.0, 12.5.
std::string fixed1(double v);

// en-US grouping with at most two decimals, rounded half away from zero,
// without trailing zeros: 1,234.57; 1,200; 0.5.
std::string formatEnUs(double v);

// Two-digit or wider decimal with leading zeros: pad(7, 2) is "07".
std::string zeroPad(long long v, int width);

}  // namespace engine
