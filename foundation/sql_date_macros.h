#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes the date macros of an SQL text as date literals of a dialect: $date(year[, month[,
// day]]), $time(hour[, minute[, second[, millisecond]]]), $datetime(year, ..., millisecond), $now
// and $today. `_formats` holds the dialect's "$date", "$time" and "$datetime" patterns (value
// formatting's date patterns); missing ones are "yyyy-MM-dd", "HH:mm:ss.fff" and
// "yyyy-MM-dd HH:mm:ss.fff". Macros inside string literals and quoted names stay as they are. A
// macro with no argument list, too many arguments or a date that does not exist writes nothing.
// Raises EAbort for an unknown macro or a macro name followed by anything but "(", and
// EConvertError for an argument that is no number.
std::string GisExpandSqlDateMacros(std::string_view _sqlText,
                                   const std::vector<std::string>& _formats);
