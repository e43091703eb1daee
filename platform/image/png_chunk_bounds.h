#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::image {

// True when every chunk of the PNG file in `data`, of whatever kind, lies inside it, up to IEND
// or the end of the bytes. libpng takes the memory a chunk declares before it reads the chunk,
// so a few bytes could claim two gigabytes: every reader checks this before libpng sees them.
bool PngChunksInsideFile(const std::uint8_t* data, std::size_t size);

}  // namespace platform::image
