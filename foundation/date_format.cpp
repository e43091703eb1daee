/*
 * Writes a day-count date-time as text. A one-letter format picks a layout, partly from
 * GisFormatSettings, and any other format is itself the layout. The value is split into calendar
 * parts, raising an error when it is no valid date, and one routine then walks the layout run by
 * run. Time-zone rules matter for the 'U' format alone, which shifts the value before it is split.
 */
#include "foundation/date_format.h"

#include <cstdint>
#include <ctime>
#include <stdexcept>

#include "foundation/date_time_parts.h"
#include "foundation/format_settings.h"

namespace foundation {

namespace {

// Pads with zeros but never shortens: 7 at width 2 gives 07, while 2024 at width 2 stays 2024, so
// a caller wanting fewer digits must cut the number itself.
std::string Digits(int64_t _value, int _width) {
  std::string text = std::to_string(_value);
  if (static_cast<int>(text.size()) < _width)
    text.insert(0, static_cast<size_t>(_width) - text.size(), '0');
  return text;
}

DateTimeParts Decode(double _days) {
  const std::optional<DateTimeParts> parts = DecodeDateTime(_days);
  if (!parts) throw std::runtime_error("not a date");
  return *parts;
}

// A run of one drops the leading zero for the years 1 to 9 and 2001 to 2009: 2005 gives 5, but
// 1905 gives 05 and 2000 gives 00.
std::string Year(int32_t _year, size_t _run) {
  if (_run == 1) {
    if (_year < 10) return std::to_string(_year);
    if (_year > 2000 && _year < 2010) return std::to_string(_year - 2000);
    return Digits(_year % 100, 2);
  }
  // Three letters widen to four digits from the year 1000 on. The number is padded to the width
  // and its last digits are kept: for 2024, yy gives 24 and yyyyy gives 02024.
  size_t width = _run == 3 && _year >= 1000 ? 4 : _run;
  std::string text = Digits(_year, static_cast<int>(width));
  return text.substr(text.size() - std::min(width, text.size()));
}

std::string Custom(std::string_view _pattern, const DateTimeParts& _p) {
  const TGIS_FormatSettings& fs = GisFormatSettings();
  const std::string ms = Digits(_p.Millisecond, 3);
  std::string text;
  for (size_t i = 0; i < _pattern.size();) {
    const char c = _pattern[i];
    size_t run = 1;
    while (i + run < _pattern.size() && _pattern[i + run] == c) ++run;
    const int width = run >= 2 ? 2 : 1;
    switch (c) {
      case 'd':
        text += run == 1   ? std::to_string(_p.Day)
                : run == 2 ? Digits(_p.Day, 2)
                : run == 3 ? fs.AbbreviatedDayNames[static_cast<size_t>(_p.DayOfWeek)]
                           : fs.DayNames[static_cast<size_t>(_p.DayOfWeek)];
        break;
      case 'f':
        // The three millisecond digits are extended with zeros and then cut, not rounded: 7 ms
        // gives 00 for ff and 0070000 for fffffff.
        text += (ms + "0000").substr(0, std::min<size_t>(run, 7));
        break;
      case 'F':
        text += ms.substr(0, std::min<size_t>(run, 3));
        break;
      case 'h':
        text += Digits(_p.Hour % 12 == 0 ? 12 : _p.Hour % 12, width);
        break;
      case 'H':
        text += Digits(_p.Hour, width);
        break;
      case 'm':
        text += Digits(_p.Minute, width);
        break;
      case 'M':
        text += run <= 2   ? Digits(_p.Month, width)
                : run == 3 ? fs.AbbreviatedMonthNames[static_cast<size_t>(_p.Month - 1)]
                           : fs.MonthNames[static_cast<size_t>(_p.Month - 1)];
        break;
      case 's':
        text += Digits(_p.Second, width);
        break;
      case 't': {
        const std::string& designator = _p.Hour < 12 ? fs.AMDesignator : fs.PMDesignator;
        text += run == 1 ? designator.substr(0, 1) : designator;
        break;
      }
      case 'y':
        text += Year(_p.Year, run);
        break;
      case 'g':
      case 'K':
      case 'z':
        break;
      default:
        text.append(run, c);
        break;
    }
    i += run;
  }
  return text;
}

double ToUniversal(double _days) { return _days - LocalTimeBiasMinutes(_days) / 1440.0; }

}  // namespace

int LocalTimeBiasMinutes(double _days) {
  const std::optional<DateTimeParts> p = DecodeDateTime(_days);
  if (!p) return 0;
  std::tm local{};
  local.tm_year = p->Year - 1900;
  local.tm_mon = p->Month - 1;
  local.tm_mday = p->Day;
  local.tm_hour = p->Hour;
  local.tm_min = p->Minute;
  local.tm_sec = p->Second;
  // A negative value lets mktime decide from the zone rules whether daylight saving applies at
  // that moment; 0 would declare it standard time.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return 0;
  // tm_gmtoff is in seconds, positive east of universal time, so 7200 gives 120.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string FormatDateText(std::string_view _format, double _days) {
  const TGIS_FormatSettings& fs = GisFormatSettings();
  // A lone d is thus the short date, not the day number. A lone letter without a case below, such
  // as H, falls through to Custom and is read as a pattern.
  if (_format.size() == 1) {
    const std::string longDateTime = fs.LongDatePattern + " " + fs.LongTimePattern;
    switch (_format[0]) {
      case 'd':
        return Custom(fs.ShortDatePattern, Decode(_days));
      case 'D':
        return Custom(fs.LongDatePattern, Decode(_days));
      case 'f':
        return Custom(fs.LongDatePattern + " " + fs.ShortTimePattern, Decode(_days));
      case 'F':
        return Custom(longDateTime, Decode(_days));
      case 'g':
        return Custom(fs.ShortDatePattern + " " + fs.ShortTimePattern, Decode(_days));
      case 'G':
        return Custom(fs.ShortDatePattern + " " + fs.LongTimePattern, Decode(_days));
      case 'M':
      case 'm':
        return Custom("MMMM dd", Decode(_days));
      case 'O':
      case 'o':
        return Custom("yyyy-MM-ddTHH:mm:ss.fffffff", Decode(_days));
      case 'R':
      case 'r':
        return Custom("ddd, dd MMM yyyy HH:mm:ss", Decode(_days)) + " GMT";
      case 's':
        return Custom("yyyy-MM-ddTHH:mm:ss", Decode(_days));
      case 't':
        return Custom(fs.ShortTimePattern, Decode(_days));
      case 'T':
        return Custom(fs.LongTimePattern, Decode(_days));
      case 'u':
        return Custom("yyyy-MM-dd HH:mm:ss", Decode(_days)) + "Z";
      case 'U':
        // The shift comes before decoding because it can change the date: in 2024, 01:30 at an
        // offset of 120 minutes is written as 23:30 of the day before.
        return Custom(longDateTime, Decode(ToUniversal(_days)));
      case 'Y':
      case 'y':
        return Custom("MMMM, yyyy", Decode(_days));
      default:
        break;
    }
  }
  return Custom(_format, Decode(_days));
}

}  // namespace foundation
