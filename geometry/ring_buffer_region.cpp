#include "geometry/ring_buffer_region.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "geometry/ring_buffer_pieces.h"
#include "geometry/ring_offset_curve.h"
#include "geometry/winding_region.h"

namespace geometry {

namespace {

using Rings = std::vector<std::vector<TGIS_Point>>;

// Beyond this the squares of the offsets and of the rings' extent would overflow.
constexpr double kFar = 1e150;

bool WithinReach(const Rings& _rings, double _r) {
  if (!(_r < kFar)) return false;
  for (const auto& ring : _rings)
    for (const TGIS_Point& ptg : ring)
      if (!(std::fabs(ptg.X) < kFar && std::fabs(ptg.Y) < kFar)) return false;
  return true;
}

// The sides of the rings, each as its two ends in order, sorted.
std::vector<std::tuple<double, double, double, double>> Sides(const Rings& _rings) {
  std::vector<std::tuple<double, double, double, double>> sides;
  for (const auto& ring : _rings) {
    const std::vector<TGIS_Point> corners = RingCorners(ring);
    const std::size_t n = corners.size();
    if (n < 2) continue;
    for (std::size_t k = 0; k < n; ++k) {
      TGIS_Point a = corners[k];
      TGIS_Point b = corners[(k + 1) % n];
      if (std::tie(b.X, b.Y) < std::tie(a.X, a.Y)) std::swap(a, b);
      sides.emplace_back(a.X, a.Y, b.X, b.Y);
    }
  }
  std::sort(sides.begin(), sides.end());
  return sides;
}

}  // namespace

std::vector<std::vector<TGIS_Point>> RingBufferRegion(const Rings& _rings,
                                                      const std::vector<TGIS_Point>& _template,
                                                      double _distance) {
  const double r = std::fabs(_distance);
  if (!(r > 0) || !WithinReach(_rings, r)) return {};
  const bool grow = _distance > 0;
  Rings polygon = WindingRegion(_rings, WindingRule::kOdd);
  if (polygon.empty() && !grow) return {};
  Rings curves;
  for (std::vector<TGIS_Point>& ring : polygon) {
    if (!grow) std::reverse(ring.begin(), ring.end());
    std::vector<TGIS_Point> curve = RingOffsetCurve(_template, r, ring);
    if (!grow) std::reverse(curve.begin(), curve.end());
    if (!curve.empty()) curves.push_back(std::move(curve));
  }
  if (Sides(polygon) != Sides(_rings)) {
    for (const auto& ring : _rings) {
      const std::vector<TGIS_Point> corners = RingCorners(ring);
      const std::size_t n = corners.size();
      if (n < 2) continue;
      for (std::size_t k = 0; k < n; ++k) {
        curves.push_back(
            BufferRingSide(_template, r, corners[k], corners[(k + 1) % n], corners[(k + 2) % n]));
        if (!grow) std::reverse(curves.back().begin(), curves.back().end());
      }
    }
  }
  return WindingRegion(curves, WindingRule::kClockwise);
}

}  // namespace geometry
