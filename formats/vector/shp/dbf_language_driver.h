#pragma once

#include <cstdint>

namespace shp {

// The code page of a dBASE language-driver byte; 0 (the process's ANSI code page) for a byte
// that names none.
int CodePageOfLanguageDriver(std::uint8_t _driver);

// The language-driver byte written for a code page; 0 for a code page without one (UTF-8
// included).
std::uint8_t LanguageDriverOfCodePage(int _codePage);

}  // namespace shp
