#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drawing {

// The bytes of a picture the engine carries (drawing/builtin_pictures.h), else of a file compiled
// into the program as a Qt resource: `_name` with or without its ":/" prefix. Raises GIS_RS_ERR_FILEREAD naming the resource when it is not there or is larger
// than a picture file may be.
std::vector<std::uint8_t> ProgramResourceBytes(const std::string& _name);

}  // namespace drawing
