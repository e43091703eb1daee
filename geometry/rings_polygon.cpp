#include "geometry/rings_polygon.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "geometry/kept_blocks.h"
#include "shapes/geometry_bytes.h"
#include "shapes/record_blocks.h"
#include "shapes/shape_polygon.h"

namespace geometry {

// The points go in as they lie in memory: X and Y, one double each.
static_assert(sizeof(TGIS_Point) == 2 * sizeof(double));

template <typename Ring>
std::unique_ptr<TGIS_ShapePolygon> PolygonOfRings(const std::vector<Ring>& _rings,
                                                  TGIS_DimensionType _dim) {
  if (_rings.empty()) return nullptr;
  // The parts block: the box, the counts of parts and points, and where each part starts.
  constexpr std::size_t kCounts = 32;
  constexpr std::size_t kStarts = 40;
  std::size_t total = 0;
  for (const auto& ring : _rings) total += ring.size() + 1;
  std::vector<std::byte> parts(kStarts + 4 * _rings.size());
  // Working copies: the polygon copies the blocks into memory of its own.
  KeptVector<TGIS_Point> points;
  points.reserve(total);
  TGIS_Extent box{_rings[0][0].X, _rings[0][0].Y, _rings[0][0].X, _rings[0][0].Y};
  for (std::size_t k = 0; k < _rings.size(); ++k) {
    shapes::WriteInt32(parts.data(), kStarts + 4 * k, static_cast<std::int32_t>(points.size()));
    for (const TGIS_Point& ptg : _rings[k]) {
      box.XMin = std::min(box.XMin, ptg.X);
      box.YMin = std::min(box.YMin, ptg.Y);
      box.XMax = std::max(box.XMax, ptg.X);
      box.YMax = std::max(box.YMax, ptg.Y);
    }
    points.insert(points.end(), _rings[k].begin(), _rings[k].end());
    points.push_back(_rings[k].front());
  }
  shapes::WriteDouble(parts.data(), 0, box.XMin);
  shapes::WriteDouble(parts.data(), 8, box.YMin);
  shapes::WriteDouble(parts.data(), 16, box.XMax);
  shapes::WriteDouble(parts.data(), 24, box.YMax);
  shapes::WriteInt32(parts.data(), kCounts, static_cast<std::int32_t>(_rings.size()));
  shapes::WriteInt32(parts.data(), kCounts + 4, static_cast<std::int32_t>(points.size()));

  shapes::RecordBlocks blocks;
  blocks.Parts = parts;
  blocks.Points = std::as_bytes(std::span<const TGIS_Point>(points));
  const KeptVector<double> zeros(
      _dim == gisDimensionXY || _dim == gisDimensionUnknown ? 0 : points.size(), 0.0);
  if (_dim == gisDimensionXYZ || _dim == gisDimensionXYZM)
    blocks.ZValues = std::as_bytes(std::span<const double>(zeros));
  if (_dim == gisDimensionXYM || _dim == gisDimensionXYZM)
    blocks.MValues = std::as_bytes(std::span<const double>(zeros));
  // Not mapped: the polygon copies the blocks.
  return std::make_unique<TGIS_ShapePolygon>(nullptr, blocks, false, 0, nullptr, _dim);
}

template std::unique_ptr<TGIS_ShapePolygon> PolygonOfRings(
    const std::vector<std::vector<TGIS_Point>>&, TGIS_DimensionType);
template std::unique_ptr<TGIS_ShapePolygon> PolygonOfRings(
    const std::vector<KeptVector<TGIS_Point>>&, TGIS_DimensionType);

}  // namespace geometry
