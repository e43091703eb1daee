#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Angles in radians written as degrees, minutes and seconds (28° 30' 0.00" N) and read back.
// Out-of-range angles and unreadable texts raise EGIS_Exception with
// GIS_RS_ERR_COORDINATE_INVALID.

// Blanks kept, 2 decimals, no leading zeros.
std::string GisAngleToStr(double _angle);
std::string GisLatitudeToStr(double _angle);
std::string GisLongitudeToStr(double _angle);

// `_spaces` false removes every blank; `_decimals` digits of the seconds' fraction (none, and no
// decimal point, for 0 or less); `_leadingZeros` pads degrees to three digits (two for
// latitudes), minutes and seconds to two. A negative plain angle starts with "-", also when it
// has no whole degree; latitudes end in N or S, longitudes in E or W.
std::string GisAngleToStr(double _angle, bool _spaces, int32_t _decimals, bool _leadingZeros);
std::string GisLatitudeToStr(double _angle, bool _spaces, int32_t _decimals, bool _leadingZeros);
std::string GisLongitudeToStr(double _angle, bool _spaces, int32_t _decimals, bool _leadingZeros);

// Reads a decimal number of degrees ("-52.5", "52,5") or up to three parts separated by "°",
// "'", '"', ":", "/" or blanks (degrees, minutes below 60, seconds below 60; only the last part
// may have decimals), with the sign as "+" or "-" or, for latitudes, a leading or trailing N or
// S, for longitudes E or W. A minus sign together with a hemisphere letter is invalid.
// Longitudes above 180° are wrapped by -360°. The error's text is the text given.
double GisStrToAngle(std::string_view _text);
double GisStrToLatitude(std::string_view _text);
double GisStrToLongitude(std::string_view _text);
