#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

namespace layerdump {

// One CSV field (RFC 4180): in double quotes, with quotes doubled, when it holds a comma, a
// quote, a line break or a blank at either end; as it stands otherwise.
std::string CsvField(std::string_view _text);
// The fields joined by commas, ended by a line feed.
std::string CsvRow(const std::vector<std::string>& _fields);

// An attribute value as text: numbers in their shortest round-trip form with ".", dates as
// "yyyy/mm/dd" (with " hh:mm:ss" when they hold a time of day), Booleans as "1" or "0", texts as
// they are; Empty and Null give an empty field.
std::string ValueText(const TGIS_Variant& _value);

}  // namespace layerdump
