#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ISO 8601 texts of date-times (days since 1899-12-30).

// "yyyy-MM-dd", with `_precision` 1 "THH:mm", 2 adds ":ss", 3 adds ".fff". With a precision of
// 1 or more and `_withZone`, the current offset of local time follows: "Z" for none, else
// "+hh:mm" or "-hh:mm". Raises EConvertError for a value that is no date of the years 1..9999.
std::string GisDateToIsoText(double _dateTime, int32_t _precision, bool _withZone);

// A number is read as a day count; otherwise "[-]yyyy-MM-dd[THH:mm[:ss[.f...]]][Z|(+|-)hh:mm]"
// (a zone of -12 .. +14 hours is checked, never applied). Any other text gives day 0; a date or
// time that does not exist raises EConvertError.
double GisIsoTextToDate(std::string_view _text);
