/*
 * Converts between a day count with a time fraction and calendar parts, in both directions. Each
 * direction handles the whole day and the milliseconds of the day separately, because the fraction
 * runs forward from midnight on both sides of day 0. Input that names no moment in the supported
 * years gives an empty result instead of an error.
 */
#include "foundation/date_time_parts.h"

#include <cmath>

#include "foundation/calendar_days.h"

namespace foundation {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as day counts.
constexpr int64_t kFirstDay = DaysFromCivil(1, 1, 1);
constexpr int64_t kLastDay = DaysFromCivil(9999, 12, 31);

bool IsLeapYear(int32_t _year) { return _year % 4 == 0 && (_year % 100 != 0 || _year % 400 == 0); }

int32_t DaysInMonth(int32_t _year, int32_t _month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[_month - 1] + (_month == 2 && IsLeapYear(_year) ? 1 : 0);
}

}  // namespace

std::optional<DateTimeParts> DecodeDateTime(double _days) {
  if (!std::isfinite(_days)) return std::nullopt;
  double whole = std::trunc(_days);
  // This coarse test keeps the integer conversion below in range; the exact limits are tested
  // after rounding, which can still move the day.
  if (whole < static_cast<double>(kFirstDay) - 1 || whole > static_cast<double>(kLastDay) + 1)
    return std::nullopt;
  // The size of the fraction is the time: -1.25 has whole -1 and 21600000 ms, which is 06:00.
  int64_t ms = std::llround(std::fabs(_days - whole) * kMillisecondsPerDay);
  // Rounding can fill the day: 1.9999999999 rounds to 86400000 ms and becomes day 2 at 00:00.
  if (ms >= kMillisecondsPerDay) {
    ms -= kMillisecondsPerDay;
    whole += _days < 0 ? -1 : 1;
  }
  const auto day = static_cast<int64_t>(whole);
  if (day < kFirstDay || day > kLastDay) return std::nullopt;
  int64_t y;
  unsigned m, d;
  CivilFromDays(day, y, m, d);
  DateTimeParts parts;
  parts.Year = static_cast<int32_t>(y);
  parts.Month = static_cast<int32_t>(m);
  parts.Day = static_cast<int32_t>(d);
  parts.Hour = static_cast<int32_t>(ms / 3600000);
  parts.Minute = static_cast<int32_t>(ms / 60000 % 60);
  parts.Second = static_cast<int32_t>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int32_t>(ms % 1000);
  // Day 0 (1899-12-30) was a Saturday.
  parts.DayOfWeek = static_cast<int32_t>(((day % 7) + 7 + 6) % 7);
  return parts;
}

std::optional<double> EncodeDateTime(const DateTimeParts& _parts) {
  const DateTimeParts& p = _parts;
  // The month is tested before DaysInMonth is called, since it indexes that function's table.
  if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
      p.Day > DaysInMonth(p.Year, p.Month))
    return std::nullopt;
  if (p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 || p.Second > 59 ||
      p.Millisecond < 0 || p.Millisecond > 999)
    return std::nullopt;
  const auto day = static_cast<double>(
      DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)));
  // 06:00 gives 21600000 / 86400000 = 0.25, so with day -1 the result is -1.25.
  const double time =
      ((p.Hour * 60.0 + p.Minute) * 60.0 * 1000.0 + p.Second * 1000.0 + p.Millisecond) /
      static_cast<double>(kMillisecondsPerDay);
  // Before day 0 the time still counts forward from midnight, so it is taken away from the
  // negative day count.
  return day < 0 ? day - time : day + time;
}

}  // namespace foundation
