#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <span>

#include "platform/gdi/screen_geometry.h"

// An area of one colour filled antialiased straight into the pixels of a picture (of a format
// GisWideLineWritable accepts): for the many small areas of a chart the painter's set-up of a
// path, its rasteriser and its span blending cost several times the filling itself. Whole
// coordinates name pixel centres; the ring closes itself and fills by the even-odd rule; each
// pixel takes `_colour` (not premultiplied) by the share of its area inside, blended over what
// is there. `_clip` is in device pixels within the image. False, drawing nothing, for
// coordinates beyond 2^24 pixels or a box within the clip larger than gis_raster::BoxFits
// takes; fewer than three points draw nothing.
bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                  QRgb _colour);
