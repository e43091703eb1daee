#pragma once

#include <cstdint>

namespace shp {

// The code page of a dBASE language-driver byte; 0 (the process's ANSI code page) for a byte
// that names none.
int CodePageOfLanguageDriver(std::uint8_t _driver);

}  // namespace shp
