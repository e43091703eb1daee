#pragma once

#include "foundation/point.h"

class TGIS_Shape;

namespace platform::gdi {
class Bitmap;
}

namespace shapes {

// The outline of a line (`_area` false) or an area drawn into the bitmap for the raster contour
// test, `_box` fitted into it less `_margin` pixels on every side: a light grey pen three pixels
// wide over a solid black brush. Answers the two scale factors from map units to pixels, (0, 0)
// when the box has no area and nothing was drawn.
TGIS_Point DrawContour(const TGIS_Shape& _shape, const TGIS_Extent& _box,
                       platform::gdi::Bitmap& _bmp, int _margin, bool _area);

}  // namespace shapes
