#pragma once

#include <cstdint>
#include <optional>

// Date-times are days since 1899-12-30 00:00, the fraction being the time of day (for days
// before 1899-12-30 the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00).
namespace foundation {

struct DateTimeParts {
  int32_t Year = 1899;
  int32_t Month = 12;
  int32_t Day = 30;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;
  // 0 Sunday .. 6 Saturday.
  int32_t DayOfWeek = 6;
};

// The parts of a date-time, rounded to the millisecond; nothing for a value outside the years
// 1 .. 9999 or not finite.
std::optional<DateTimeParts> DecodeDateTime(double _days);
// The date-time of the parts; nothing when they name no moment (month 13, February 30, hour 24,
// a year outside 1 .. 9999). The day of the week is not read.
std::optional<double> EncodeDateTime(const DateTimeParts& _parts);

}  // namespace foundation
