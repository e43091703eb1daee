#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The whole file's bytes. Any failure to open or read raises EGIS_Exception (GIS_RS_ERR_FILEREAD
// with errno as code), so a half-read file is never taken for the whole one; a file larger than
// `_maxBytes` raises GIS_RS_ERR_FILEBADFORMAT rather than being held in memory.
std::string ReadFileBytes(const std::string& _path, size_t _maxBytes);

// A text file's bytes as UTF-8: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE and is
// dropped. Without one, valid UTF-8 is taken as it stands (a file written on Linux) and anything
// else is read in the system's ANSI code page.
std::string DecodeTextBytes(std::string_view _bytes);

// The lines of a text file decoded as DecodeTextBytes does, broken at CR LF, CR or LF; raises as
// ReadFileBytes does.
std::vector<std::string> ReadTextFileLines(const std::string& _path, size_t _maxBytes);

}  // namespace foundation
