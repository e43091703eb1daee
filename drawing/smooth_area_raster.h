#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <span>

#include "drawing/coverage_raster.h"
#include "platform/gdi/screen_geometry.h"

// An area of one colour filled antialiased straight into the pixels of a picture (of a format
// GisWideLineWritable accepts): for the many small areas of a chart the painter's set-up of a
// path, its rasteriser and its span blending cost several times the filling itself. Whole
// coordinates name pixel centres. The area is rings of `_parts` consecutive points each, every
// ring closing itself, all of them counted together under `_rule`; each pixel takes `_colour`
// (not premultiplied) by the share of its area inside, blended over what is there. `_clip` is
// in device pixels within the image; the points are in `_unit`ths of a pixel. False, drawing
// nothing, for coordinates beyond 2^24 pixels, parts that claim more points than there are, or a
// box within the clip larger than gis_raster::BoxFits takes; rings of fewer than three points
// enclose nothing.
bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                  std::span<const int> _parts, QRgb _colour, gis_raster::FillRule _rule,
                  int _unit = 1);

// One ring of all the points.
bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points, QRgb _colour,
                  gis_raster::FillRule _rule = gis_raster::FillRule::kEvenOdd);
