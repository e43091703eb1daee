#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Readers of style value texts (as style ini files store them). Like every style value reader
// they are lenient: the marker "nil" and texts they cannot read give the default; they never fail.

// A font character set given by its name ("RUSSIAN", any letter case) or its decimal code as
// written ("204"; "0204" is not a code). Any other text gives `_default`.
uint8_t GisTextToFontCharset(std::string_view _text, int32_t _default);

// A string value: "nil" gives `_default` (the empty text is the empty string); a leading "@"
// makes the rest verbatim; otherwise "\n" becomes CR LF, "\^" and a character from "@" to "`"
// the control character (or blank) 64 below it, "\@" at the start an at sign and a doubled
// backslash one backslash; other backslashes stay.
std::string GisTextToString(std::string_view _text, std::string_view _default);
