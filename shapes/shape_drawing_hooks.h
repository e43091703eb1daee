#pragma once

#include "foundation/point.h"

class TGIS_Shape;

namespace platform::gdi {
class Bitmap;
}

namespace shapes {

// What the shapes draw without a viewer's device. Drawing is the drawing layer's work: a program
// that draws fills this table once at start-up (shapes::InstallShapeDrawing), so that a tool
// that draws nothing links none of it; an entry that is empty raises "0001".
struct ShapeDrawingHooks {
  // The outline of a line (`_area` false) or an area drawn into the bitmap, `_box` fitted into
  // it less `_margin` pixels on every side; answers the two scale factors from map units to
  // pixels, (0, 0) when the box has no area and nothing was drawn.
  TGIS_Point (*DrawContour)(const TGIS_Shape& _shape, const TGIS_Extent& _box,
                            platform::gdi::Bitmap& _bmp, int _margin, bool _area) = nullptr;
};

// Replaces the whole table (an empty table removes every entry). Safe from any thread.
void SetShapeDrawingHooks(const ShapeDrawingHooks& _hooks);
// A copy of the installed table.
ShapeDrawingHooks InstalledShapeDrawingHooks();

}  // namespace shapes
