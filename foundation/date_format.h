#pragma once

#include <string>
#include <string_view>

namespace foundation {

// The date-time (days since 1899-12-30) written by a standard date format (one letter of d D f F
// g G M m O o R r s t T u U Y y) or by a custom pattern of letter runs (d f F h H m M s t y; g, K
// and z write nothing; every other character is copied). Names and layouts come from
// GisFormatSettings. Raises std::runtime_error for a value that is no date of the years 1..9999.
std::string FormatDateText(std::string_view _format, double _days);

// The offset of local time from universal time, in minutes, at the local moment `_days` under
// the process's time-zone rules (0 when they cannot be read).
int LocalTimeBiasMinutes(double _days);

}  // namespace foundation
