#pragma once

// The small pieces every clause of the engine's well-known text is made of.

#include <string>
#include <string_view>

#include "foundation/number_text.h"

namespace crs {

// A number in "." notation, 15 significant digits, whatever the locale.
inline std::string WktNumber(double _value) { return GisFloatToDotStr(_value); }

inline std::string WktQuoted(std::string_view _text) {
  std::string out = "\"";
  out += _text;
  out += '"';
  return out;
}

// ",AUTHORITY["EPSG","code"]"; nothing for codes from 200000 up, the engine's own or
// user-defined, which no authority would know.
inline std::string WktAuthority(int _code) {
  if (_code >= 200000) return "";
  return ",AUTHORITY[\"EPSG\",\"" + std::to_string(_code) + "\"]";
}

}  // namespace crs
