/*
 * Reads the system clock in milliseconds and formats a millisecond count as a UTC timestamp with
 * milliseconds, working out the civil date with integer arithmetic so that times before 1970 work
 * too.
 */
#include "engine/text/time.h"

#include <chrono>
#include <cstdio>

namespace engine {

int64_t systemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoTime(int64_t ms) {
  // C++ division truncates toward zero, so a negative remainder is moved into the previous day: -1
  // gives days -1 and rest 86399999, which prints as 1969-12-31T23:59:59.999Z.
  int64_t days = ms / 86400000, rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  // Civil date from days since the epoch (proleptic Gregorian).
  int64_t z = days + 719468;
  // This is floor division by 146097, the number of days in a 400-year Gregorian cycle, so that
  // negative z falls in the right era.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  int64_t y = yoe + era * 400 + (m <= 2);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600000),
                static_cast<long long>(rest / 60000 % 60), static_cast<long long>(rest / 1000 % 60),
                static_cast<long long>(rest % 1000));
  return buf;
}

}  // namespace engine
