#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/recorded_picture.h"

namespace platform::image {

// A recording written as a placeable 16-bit metafile (WMF) that other programs open: its shapes
// as polygons and polylines (curves flattened) with solid or hatched brushes and pens, text as
// the outlines of its glyphs, pictures as 32-bit DIBs, in logical units of 1/16 pixel at 96 dots
// per inch (fewer when the picture is too large for 16-bit coordinates). What the format has no
// record for is simplified: gradients and textures fill with their first colour, translucent
// pens and brushes draw opaque, dashed lines wider than a pixel are written as the areas of
// their dashes, a picture's alpha keeps only its pixels at least half opaque, and a turned
// picture fills its bounding box. A clip rectangle is the file's; any other clip (a region, a
// path) is kept by cutting what is drawn under it: areas, lines (written as areas) and text to
// their parts inside, pictures to their pixels inside.
std::vector<std::uint8_t> WmfFromRecording(const gdi::RecordedPicture& picture);

}  // namespace platform::image
