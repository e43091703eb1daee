#pragma once

#include <cstdint>

namespace raster {

// Swaps the first and third byte of each of `_pixels` 3-byte pixels in place (red-green-blue to
// blue-green-red and back): what the TIFF rows and the PPM writers of the check tools need.
void SwapRedBlue(uint8_t* _row, uint32_t _pixels);

}  // namespace raster
