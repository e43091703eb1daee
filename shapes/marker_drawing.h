#pragma once

#include "drawing/gis_gdi.h"
#include "foundation/shared_types.h"

namespace shapes {

// How a selected marker is framed: the frame's width in pixels, its colour, outline only.
struct MarkerSelection {
  int widthPixels = 0;
  TColor color = 0;
  bool outlineOnly = false;
};

// Draws a marker of `_size` pixels centred on the device point with the device's present pen
// and brush; `_selection`, when given, frames it. With `_selectionOnly` only the frame is drawn.
// A size of 0 draws nothing, not even the frame. Divisions truncate toward zero, so odd sizes
// lean to the top left as the device's integer rules expect.
void DrawMarker(TGIS_GDI& _device, TGIS_MarkerStyle _style, int _size, TPoint _at,
                bool _selectionOnly, const MarkerSelection* _selection);

}  // namespace shapes
