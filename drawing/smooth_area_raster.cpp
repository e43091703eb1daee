#include "drawing/smooth_area_raster.h"

#include <vector>

#include "drawing/coverage_raster.h"

bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                  QRgb _colour) {
  if (!gis_raster::CoordinatesFit(_points)) return false;
  if (_points.size() < 3 || _clip.isEmpty() || qAlpha(_colour) == 0) return true;
  // Edges through pixel centres cover half of the pixels beyond them.
  const QRect box = gis_raster::PointsBox(_points).intersected(_clip);
  if (box.isEmpty()) return true;
  if (!gis_raster::BoxFits(box)) return false;
  thread_local gis_raster::CoverageAccumulator coverage;
  coverage.Reset(box);
  for (std::size_t i = 0; i < _points.size(); ++i) {
    const TPoint& a = _points[i];
    const TPoint& b = _points[i + 1 < _points.size() ? i + 1 : 0];
    coverage.AddEdge(a.X, a.Y, b.X, b.Y);
  }
  coverage.BlendInto(gis_raster::Pixels(_image), _colour, gis_raster::FillRule::kEvenOdd);
  return true;
}
