#pragma once

#include <array>
#include <string>

// The locale that value formatting writes in. The engine does not follow the process locale for
// numbers and dates: every formatted text is built from this one fixed model (English, United
// States conventions), so that label texts and SQL literals read the same on every machine.
struct TGIS_FormatSettings {
  // Amounts are written "$1,234.50", negative ones "($1,234.50)".
  std::string CurrencySymbol = "$";
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string ShortDatePattern = "MM/dd/yyyy";
  std::string LongDatePattern = "dddd, MMMM d, yyyy";
  std::string ShortTimePattern = "HH:mm";
  std::string LongTimePattern = "HH:mm:ss";
  std::string AMDesignator = "AM";
  std::string PMDesignator = "PM";
  // Sunday first.
  std::array<std::string, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> AbbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};
  std::array<std::string, 12> MonthNames = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  std::array<std::string, 12> AbbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};

// The model every formatter reads.
const TGIS_FormatSettings& GisFormatSettings();
