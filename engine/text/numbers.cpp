#include "engine/text/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace engine {

double roundTenth(double v) { return std::floor(v * 10 + 0.5) / 10; }
double roundWhole(double v) { return std::floor(v + 0.5); }

std::string jsNumber(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0, as JavaScript writes it
  // Shortest round-trip digits and decimal exponent: the fewest significant
  // digits that read back as the same double (printf rounds correctly).
  char buf[64];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string_view sci(buf);
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());
  int k = static_cast<int>(digits.size());
  int n = exp10 + 1;  // position of the decimal point after the first n digits
  std::string out = negative ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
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

namespace {

// The value rounded to two decimals, half away from zero. printf rounds the
// exact binary value, which is right except at exact ties (x * 8 odd), where
// it would round to even.
std::string twoDecimals(double v) {
  double eighth = v * 8;
  char buf[400];
  if (std::floor(eighth) == eighth && std::fmod(std::fabs(eighth), 2) == 1) {
    std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100) / 100);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
  }
  return buf;
}

}  // namespace

std::string formatEnUs(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "∞" : "-∞");
  std::string s = twoDecimals(v);
  bool negative = s.front() == '-';
  if (negative) s.erase(0, 1);
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot), frac = s.substr(dot + 1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  if (negative && (grouped != "0" || !frac.empty())) grouped = "-" + grouped;
  return frac.empty() ? grouped : grouped + "." + frac;
}

std::string zeroPad(long long v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace engine
