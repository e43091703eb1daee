#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace drawing {

// A picture the engine carries in itself under a resource name (the selection fill pattern),
// without Qt's resource system, so that linking the engine registers nothing with Qt. Empty when
// no picture has the name.
std::span<const std::uint8_t> BuiltinPictureBytes(const std::string& _name);

}  // namespace drawing
