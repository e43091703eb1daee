#include "shapes/scan_line_points.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "foundation/orientation.h"

namespace shapes {
namespace {

struct Stretch {
  double width;
  TGIS_Point middle;
};

// The height of the line across the group: halfway between the vertex levels nearest below and
// above the middle of its box, so that no vertex lies on it; none for a group of no height.
bool LineHeight(const RingGroupSet& _set, std::span<const int> _group,
                const std::vector<double>& _levels, double& _y) {
  bool any = false;
  double low = 0;
  double high = 0;
  for (const int ring : _group)
    for (const TGIS_Point& p : _set.rings[static_cast<std::size_t>(ring)]) {
      low = any ? std::min(low, p.Y) : p.Y;
      high = any ? std::max(high, p.Y) : p.Y;
      any = true;
    }
  if (!any || !(low < high)) return false;
  const double middle = (low + high) / 2;
  const auto above = std::upper_bound(_levels.begin(), _levels.end(), middle);
  // The box's own bottom and top are levels: one lies at or below the middle, one above it.
  _y = (*(above - 1) + *above) / 2;
  return true;
}

void AddCrossings(const std::vector<TGIS_Point>& _ring, double _y, std::vector<double>& _xs) {
  if (_ring.empty()) return;
  TGIS_Point a = _ring.back();
  for (const TGIS_Point& b : _ring) {
    if ((a.Y > _y) != (b.Y > _y)) _xs.push_back(a.X + (_y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    a = b;
  }
}

bool InsideRings(const RingGroupSet& _set, std::span<const int> _rings, const TGIS_Point& _p) {
  foundation::RayCrossings ray(_p);
  for (const int ring : _rings) {
    const std::vector<TGIS_Point>& points = _set.rings[static_cast<std::size_t>(ring)];
    if (points.empty()) continue;
    TGIS_Point a = points.back();
    for (const TGIS_Point& b : points) {
      ray.AddEdge(a, b);
      a = b;
    }
  }
  return ray.Location() == foundation::RingLocation::kInterior;
}

}  // namespace

bool InsideGroup(const RingGroupSet& _set, std::size_t _group, const TGIS_Point& _p) {
  return InsideRings(_set, _set.groups[_group], _p);
}

std::vector<TGIS_Point> ScanLinePoints(const RingGroupSet& _set, bool _allRings) {
  std::vector<double> levels;
  for (const auto& ring : _set.rings)
    for (const TGIS_Point& p : ring) levels.push_back(p.Y);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::vector<int> all(_set.rings.size());
  for (std::size_t ring = 0; ring < all.size(); ++ring) all[ring] = static_cast<int>(ring);

  std::vector<Stretch> widest;
  std::vector<double> xs;
  std::vector<Stretch> stretches;
  for (std::size_t group = 0; group < _set.groups.size(); ++group) {
    const std::span<const int> own = _set.groups[group];
    double y = 0;
    if (!LineHeight(_set, own, levels, y)) continue;
    const std::span<const int> read = _allRings ? std::span<const int>(all) : own;
    xs.clear();
    for (const int ring : read) AddCrossings(_set.rings[static_cast<std::size_t>(ring)], y, xs);
    std::sort(xs.begin(), xs.end());
    // By the even-odd rule the line runs inside from every crossing of even number to the next.
    stretches.clear();
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
      if (xs[k + 1] > xs[k])
        stretches.push_back({xs[k + 1] - xs[k], {(xs[k] + xs[k + 1]) / 2, y}});
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const Stretch& _a, const Stretch& _b) { return _a.width > _b.width; });
    // A stretch too narrow for its middle to come out between its ends is passed over.
    for (const Stretch& stretch : stretches)
      if (InsideRings(_set, read, stretch.middle)) {
        widest.push_back(stretch);
        break;
      }
  }
  std::stable_sort(widest.begin(), widest.end(),
                   [](const Stretch& _a, const Stretch& _b) { return _a.width > _b.width; });
  std::vector<TGIS_Point> points;
  points.reserve(widest.size());
  for (const Stretch& stretch : widest) points.push_back(stretch.middle);
  return points;
}

}  // namespace shapes
