#include "shapes/contour_drawing.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/device_context.h"
#include "shapes/draw_context.h"
#include "shapes/shape.h"

namespace {

namespace gdi = platform::gdi;

// The outline in bitmap pixels: one run of points per part with its count (0 for a part without
// points), rows growing with Y, so the picture is upside down against the screen.
struct ContourPixels {
  std::vector<TPoint> points;
  std::vector<int> counts;
};

ContourPixels PixelsOf(const TGIS_Shape& _shape, const TGIS_Extent& _box, const TGIS_Point& _scale,
                       int _margin) {
  ContourPixels pixels;
  pixels.counts.assign(static_cast<std::size_t>(_shape.GetNumParts()), 0);
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    const int size = _shape.GetPartSize(part);
    for (int pos = 0; pos < size; ++pos) {
      const TGIS_Point ptg = _shape.GetPoint(part, pos);
      pixels.points.push_back(
          {shapes::SaturatedPixel(std::nearbyint((ptg.X - _box.XMin) * _scale.X)) + _margin,
           shapes::SaturatedPixel(std::nearbyint((ptg.Y - _box.YMin) * _scale.Y)) + _margin});
    }
    pixels.counts[static_cast<std::size_t>(part)] = size;
  }
  return pixels;
}

// Map units to pixels so that the box fills the bitmap less the margin; (0, 0) for a box without
// area (a flat line, a single point, an empty shape), which has no outline worth a grid.
TGIS_Point ContourScale(const gdi::Bitmap& _bmp, const TGIS_Extent& _box, int _margin) {
  const double width = _box.XMax - _box.XMin;
  const double height = _box.YMax - _box.YMin;
  if (!(width > 0) || !(height > 0)) return {0, 0};
  return {(_bmp.Width() - 2.0 * _margin) / width, (_bmp.Height() - 2.0 * _margin) / height};
}

// A light grey pen three pixels wide over a solid black brush: lines leave a band, areas a
// filled body, and the contour test reads either from the grid.
gdi::DeviceContext& ContourContext(gdi::Bitmap& _bmp) {
  gdi::DeviceContext& dc = _bmp.GetCanvas().Handle();
  dc.SelectPen(std::make_shared<const gdi::PenObject>(
      gdi::PenObject{gdi::kPenSolid, 3, 0xC0C0C0, {}, {}}));
  dc.SelectBrush(
      std::make_shared<const gdi::BrushObject>(gdi::BrushObject{{gdi::kBrushSolid, 0, 0}}));
  return dc;
}

}  // namespace

namespace shapes {

TGIS_Point DrawContour(const TGIS_Shape& _shape, const TGIS_Extent& _box, gdi::Bitmap& _bmp,
                       int _margin, bool _area) {
  const TGIS_Point scale = ContourScale(_bmp, _box, _margin);
  if (scale.X == 0 && scale.Y == 0) return scale;
  const ContourPixels pixels = PixelsOf(_shape, _box, scale, _margin);
  gdi::DeviceContext& dc = ContourContext(_bmp);
  if (_area)
    dc.PolyPolygon(pixels.points, pixels.counts);
  else
    dc.PolyPolyline(pixels.points, pixels.counts);
  return scale;
}

}  // namespace shapes
