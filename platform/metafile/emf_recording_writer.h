#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/recorded_picture.h"

namespace platform::image {

// A recording written as an enhanced metafile that other programs open: its shapes as paths
// filled and outlined with solid brushes and geometric pens, text as the outlines of its
// glyphs, pictures as 32-bit DIBs (blended where they have alpha), clips as clip paths, all in
// device units of 1/16 pixel at 96 dots per inch. What the format has no record for is
// simplified: gradients and textures fill with their first colour, translucent pens and brushes
// draw opaque, and a turned picture fills its bounding box.
std::vector<std::uint8_t> EmfFromRecording(const gdi::RecordedPicture& picture);

}  // namespace platform::image
