// Number formatting and rounding as the engine's texts and stored records
// write numbers (the same forms the page's JavaScript produces).
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Nearest tenth / whole number, an exact half towards positive infinity.
double roundTenth(double v);
double roundWhole(double v);

// A number as drawings write it, with commas grouping thousands: "1,563"
// is 1563, "155,855.5" 155855.5. The text must hold the number only (its
// caller's pattern matched it); throws std::invalid_argument otherwise.
double groupedNumber(std::string_view text);

// The shortest text that reads back as the same double, in JavaScript's
// Number-to-string form: 12, 0.1, 1.5e-7, 1e+21, NaN, Infinity.
std::string jsNumber(double v);

// Exactly one decimal (the value is rounded to a tenth first): 0.0, 12.5.
std::string fixed1(double v);

// en-US grouping with at most maxDecimals (0 to 6) decimals, without trailing
// zeros, as Intl.NumberFormat("en-US") writes it: the shortest decimal form of
// the value rounded half away from zero (2.675 gives 2.68), 1,234.57; 1,200;
// 0.5; -0.
std::string formatEnUs(double v, int maxDecimals = 2);

// Two-digit or wider decimal with leading zeros: pad(7, 2) is "07".
std::string zeroPad(long long v, int width);

}  // namespace engine
