#include "engine/text/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace engine {

double roundTenth(double v) { return std::floor(v * 10 + 0.5) / 10; }
double roundWhole(double v) { return std::floor(v + 0.5); }

namespace {

// The shortest decimal digits that read back as v (finite, non-zero, sign
// dropped) and the position of the decimal point after the first n of them.
struct ShortestDecimal {
  std::string digits;
  int n;
};

ShortestDecimal shortestDecimal(double v) {
  // printf rounds correctly, so the first precision that reads back is the
  // shortest round trip.
  char buf[64];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, std::fabs(v));
    if (std::strtod(buf, nullptr) == std::fabs(v)) break;
  }
  std::string_view sci(buf);
  size_t e = sci.find('e');
  ShortestDecimal out;
  for (char c : sci.substr(0, e))
    if (c != '.') out.digits += c;
  out.n = std::atoi(std::string(sci.substr(e + 1)).c_str()) + 1;
  return out;
}

}  // namespace

std::string jsNumber(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0, as JavaScript writes it
  auto [digits, n] = shortestDecimal(v);
  int k = static_cast<int>(digits.size());
  std::string out = v < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += '.' + digits.substr(1);
    out += (n - 1 >= 0) ? "e+" : "e-";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string fixed1(double v) {
  if (!std::isfinite(v)) return jsNumber(v);
  double r = roundTenth(v);
  if (r == 0) r = 0;  // no "-0.0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", r);
  return buf;
}

std::string formatEnUs(double v, int maxDecimals) {
  maxDecimals = std::clamp(maxDecimals, 0, 6);
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "∞" : "-∞");
  // Rounded as the page's Intl.NumberFormat rounds: the shortest decimal that
  // reads back as v, half away from zero, so 2.675 (2.67499… in binary) gives
  // 2.68 on both threads.
  std::string whole = "0", frac;
  if (v != 0) {
    auto [digits, n] = shortestDecimal(v);
    // Left-pad so that the decimal point falls after at least one digit.
    if (n < 1) {
      digits.insert(0, 1 - n, '0');
      n = 1;
    }
    if (static_cast<int>(digits.size()) < n) digits.append(n - digits.size(), '0');
    int keep = n + maxDecimals;
    if (static_cast<int>(digits.size()) > keep) {
      bool up = digits[keep] >= '5';
      digits.resize(keep);
      for (int i = keep - 1; up && i >= 0; --i) {
        if (digits[i] == '9') {
          digits[i] = '0';
        } else {
          ++digits[i];
          up = false;
        }
      }
      if (up) {
        digits.insert(0, 1, '1');
        ++n;
      }
    }
    whole = digits.substr(0, n);
    frac = digits.substr(n);
    size_t lead = whole.find_first_not_of('0');
    whole = lead == std::string::npos ? "0" : whole.substr(lead);
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string grouped = std::signbit(v) ? "-" : "";  // -0.001 is "-0", as Intl writes it
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return frac.empty() ? grouped : grouped + "." + frac;
}

std::string zeroPad(long long v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

double groupedNumber(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  return std::stod(digits);
}

}  // namespace engine
