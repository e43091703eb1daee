#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <span>

#include "platform/gdi/device_context.h"
#include "platform/gdi/screen_geometry.h"

// Solid polylines wider than one pixel with round joins and round caps, written straight into
// the pixels of a 32-bit image. Such a line covers every point within half its width of one of
// its segments; the painter's general stroker outlines that shape and fills the outline, which
// costs many times more for the short lines of many vertices that charts are made of.
//
// `_clip` is in device pixels and must lie within the image. The rasterisers answer false and
// draw nothing for an empty list, a width not above 0 or coordinates beyond 2^24 pixels, and
// the antialiased one for a line whose box within the clip holds more pixels than
// gis_raster::BoxFits takes: all are left to the painter. A line whose points are all the same
// draws nothing, as the painter's.

// Whether the rasterisers write into images of this format.
bool GisWideLineWritable(const QImage& _image);

// The image of `_dc` when lines may be written straight into it: a writable image, no path being
// recorded, no world transform, the plain copy mix (or `_mixes` false: the call draws over what
// is there whatever the mix) and no clip but one rectangle, which `_clip` receives (the whole
// image without one). Otherwise nullptr.
QImage* GisWideLineTarget(const platform::gdi::DeviceContext& _dc, bool _mixes, QRect& _clip);

// Aliased, on the painter's convention that whole coordinates lie on pixel corners: a pixel is
// painted in the opaque `_colour` when its centre lies within the line.
bool GisFillWideLine(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                     double _width, QRgb _colour);

// Antialiased, on the convention that whole coordinates name pixel centres: each pixel takes
// `_colour` (not premultiplied; its alpha applies) by how far its centre lies inside the line's
// edge, blended over what is there. Where segments overlap a pixel takes the colour once.
bool GisBlendWideLine(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                      double _width, QRgb _colour);
