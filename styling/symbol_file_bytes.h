#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace styling {

// The whole content of a symbol file, read through the engine's file streams. Symbol files are
// small drawings: one larger than 64 MiB is refused. Raises EGIS_Exception when the file cannot
// be opened and EConvertError when it is too large.
std::vector<uint8_t> ReadSymbolFile(const std::string& _path);

}  // namespace styling
