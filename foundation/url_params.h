#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Query parts of web addresses and typed reads of request parameters (name=value lists, names
// compared without regard to case).

// The address up to and including the first "?"; the whole address when there is none.
std::string GisUrlBase(std::string_view _url);
// The text after the first "?" (at most 16,384 characters); empty when there is none.
std::string GisUrlQuery(std::string_view _url);
// The query split at "&", one name=value line per parameter.
std::vector<std::string> GisUrlParams(std::string_view _url);
// GisUrlBase and the parameters joined by "&" without the first one named `_name`.
std::string GisUrlRemoveParam(std::string_view _url, std::string_view _name);
// "%" and two hexadecimal digits become that byte, "+" a blank; a "%" without two hexadecimal
// digits after it stays as it is.
std::string GisUrlDecode(std::string_view _text);
// The decoded value of the parameter `_name`.
std::string GisUrlParam(std::string_view _url, std::string_view _name);

// The trimmed value of `_name`, or `_default` when that is empty.
std::string GisParamString(const std::vector<std::string>& _list, std::string_view _name,
                           const std::string& _default);
// The same read as a whole number, or with either decimal separator as a floating-point number.
// A value that is no such number raises EGIS_Exception with GIS_RS_ERR_BADPARAM and
// "name=value".
int32_t GisParamInteger(const std::vector<std::string>& _list, std::string_view _name,
                        int32_t _default);
double GisParamFloat(const std::vector<std::string>& _list, std::string_view _name,
                     double _default);

// Copies `_count` bytes of `_source` from `_sourceIndex` into `_destination` at
// `_destinationIndex`. Raises std::out_of_range when either range does not lie in its array.
void GisCopyBytes(std::vector<uint8_t>& _destination, int32_t _destinationIndex,
                  const std::vector<uint8_t>& _source, int32_t _sourceIndex, int32_t _count);
