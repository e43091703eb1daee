#pragma once

#include <string>
#include <string_view>

namespace foundation {

// The UTF-8 text with every character mapped to lower (upper) case by the Unicode simple case
// mappings, independent of the process locale; malformed sequences become U+FFFD. Used wherever
// names are compared without regard to case.
std::string UnicodeLowerCase(std::string_view text);
std::string UnicodeUpperCase(std::string_view text);
// One character mapped so.
char32_t UnicodeLowerCase(char32_t character);

}  // namespace foundation
