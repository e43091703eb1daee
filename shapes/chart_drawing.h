#pragma once

#include <span>

#include "drawing/gis_gdi.h"
#include "foundation/shared_types.h"

namespace shapes {

// Draws a chart of `_size` pixels centred on `_at`. The first two values are the bottom and
// top of the bar scale; the others are the data: pie slices in proportion to the positive
// values, or one bar each, as high as the value stands on the scale. Fewer than three values,
// or a size below 1, draw nothing.
void DrawChartAt(TGIS_GDI& _canvas, TPoint _at, int _size, TGIS_ChartStyle _style,
                 std::span<const double> _values);

}  // namespace shapes
