/*
 * Turns one reading of the system clock into local calendar parts and encodes those as a day
 * count.
 */
#include "vector/local_time.h"

#include <chrono>
#include <ctime>

#include "foundation/date_time_parts.h"

namespace vector {

double LocalNowDays() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Milliseconds come from the same reading as the seconds, so the two cannot straddle a second's
  // change.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  foundation::DateTimeParts parts;
  parts.Year = local.tm_year + 1900;
  parts.Month = local.tm_mon + 1;
  parts.Day = local.tm_mday;
  parts.Hour = local.tm_hour;
  parts.Minute = local.tm_min;
  parts.Second = local.tm_sec < 60 ? local.tm_sec : 59;  // a leap second
  parts.Millisecond = static_cast<int>(ms.count());
  return foundation::EncodeDateTime(parts).value_or(0.0);
}

}  // namespace vector
