#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::image {

// An old-style metafile handle: a process-wide number naming the records of a 16-bit metafile
// held in memory (without the placement header), as made from its bytes. The table shares the
// bytes with whoever holds them; deleting the handle forgets them.
using HMETAFILE = std::uintptr_t;

HMETAFILE SetMetaFileBits(std::vector<std::uint8_t> bytes);
std::shared_ptr<const std::vector<std::uint8_t>> MetaFileBits(HMETAFILE handle);
// False when the handle names nothing.
bool DeleteMetaFile(HMETAFILE handle);

}  // namespace platform::image
