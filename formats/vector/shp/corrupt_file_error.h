#pragma once

#include <string>

namespace shp {

// Raises "0084 Layer "%s" has wrong format or was corrupted" naming the file: the one error of
// these readers for a length, count or offset that does not fit the file it came from.
[[noreturn]] void RaiseCorruptFile(const std::string& _path);

}  // namespace shp
