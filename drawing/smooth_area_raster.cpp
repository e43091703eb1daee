/*
 * Fills a polygon of one or more rings with smooth edges by accumulating their coverage and
 * blending it once. The rings share one accumulator, so the fill rule decides how they combine.
 * False means the input was refused before blending; having nothing to draw counts as success.
 */
#include "drawing/smooth_area_raster.h"

#include <cstddef>
#include <limits>

bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                  std::span<const int> _parts, QRgb _colour, gis_raster::FillRule _rule,
                  int _unit) {
  if (_unit < 1 || !gis_raster::CoordinatesFit(_points, _unit)) return false;
  std::size_t total = 0;
  for (const int part : _parts) {
    if (part < 0) return false;
    total += static_cast<std::size_t>(part);
  }
  if (total > _points.size()) return false;
  if (total < 3 || _clip.isEmpty() || qAlpha(_colour) == 0) return true;
  // Edges through pixel centres cover half of the pixels beyond them.
  const QRect box = gis_raster::PointsBox(_points.first(total), 0, _unit).intersected(_clip);
  if (box.isEmpty()) return true;
  if (!gis_raster::BoxFits(box)) return false;
  // Reused by later calls on the same thread, so Reset must come before any edge is added.
  thread_local gis_raster::CoverageAccumulator coverage;
  coverage.Reset(box);
  std::size_t start = 0;
  for (const int part : _parts) {
    const std::span<const TPoint> ring = _points.subspan(start, static_cast<std::size_t>(part));
    // Advanced before the short-ring test, so a skipped ring does not shift the next one.
    start += ring.size();
    if (ring.size() < 3) continue;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TPoint& a = ring[i];
      // The last point joins the first, closing the ring.
      const TPoint& b = ring[i + 1 < ring.size() ? i + 1 : 0];
      // With _unit 16, an X of 24 lies at pixel 1.5.
      coverage.AddEdge(1.0 * a.X / _unit, 1.0 * a.Y / _unit, 1.0 * b.X / _unit, 1.0 * b.Y / _unit);
    }
  }
  coverage.BlendInto(gis_raster::Pixels(_image), _colour, _rule);
  return true;
}

bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points, QRgb _colour,
                  gis_raster::FillRule _rule) {
  if (_points.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int parts[] = {static_cast<int>(_points.size())};
  return GisBlendArea(_image, _clip, _points, parts, _colour, _rule);
}
