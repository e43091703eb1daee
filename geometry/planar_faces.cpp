#include "geometry/planar_faces.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/orientation.h"

namespace geometry {
namespace {

// A number that grows with the direction's angle counter-clockwise from east, in [0, 4).
double PseudoAngle(double _dx, double _dy) {
  if (_dx == 0 && _dy == 0) return 0;
  const double p = _dy / (std::fabs(_dx) + std::fabs(_dy));
  if (_dx < 0) return 2 - p;
  return _dy < 0 ? 4 + p : p;
}

// Far beyond the few roundings a pseudo-angle may be off by.
constexpr double kPseudoAngleRounding = 1e-12;

}  // namespace

PlanarFaces::PlanarFaces(std::span<const TGIS_Point> _points,
                         KeptVector<std::pair<int, int>> _edges)
    : points(_points), ends(std::move(_edges)) {
  const std::size_t nodes = points.size();
  const auto halves = static_cast<Index>(HalfEdges());
  first.assign(nodes + 1, 0);
  for (Index h = 0; h < halves; ++h) ++first[static_cast<std::size_t>(Origin(h)) + 1];
  for (std::size_t n = 0; n < nodes; ++n) first[n + 1] += first[n];
  out.resize(halves);
  {
    KeptVector<Index> fill(first.begin(), first.end() - 1);
    for (Index h = 0; h < halves; ++h) out[fill[static_cast<std::size_t>(Origin(h))]++] = h;
  }
  // Round each node from due east. A pseudo-angle (monotone in the angle, within a few
  // roundings of it) orders directions far apart; directions closer than its rounding are
  // ordered by exact side tests, so that edges leaving a node a rounding apart keep their true
  // order. The angles are worked out per node, beside its half-edges.
  std::vector<std::pair<double, Index>> around;
  const auto before = [&](const std::pair<double, Index>& _a, const std::pair<double, Index>& _b) {
    if (std::fabs(_a.first - _b.first) > kPseudoAngleRounding) return _a.first < _b.first;
    const bool risingA = Rising(_a.second);
    if (risingA != Rising(_b.second)) return risingA;
    return foundation::OrientationIndex(Point(Origin(_a.second)), Point(Origin(_a.second ^ 1)),
                                        Point(Origin(_b.second ^ 1))) > 0;
  };
  slot.resize(halves);
  for (std::size_t n = 0; n < nodes; ++n) {
    around.clear();
    for (Index k = first[n]; k < first[n + 1]; ++k) {
      const Index h = out[k];
      const TGIS_Point& a = Point(Origin(h));
      const TGIS_Point& b = Point(Origin(h ^ 1));
      around.emplace_back(PseudoAngle(b.X - a.X, b.Y - a.Y), h);
    }
    std::sort(around.begin(), around.end(), before);
    for (Index k = first[n]; k < first[n + 1]; ++k) {
      out[k] = around[k - first[n]].second;
      slot[out[k]] = k;
    }
  }
  constexpr Index none = static_cast<Index>(-1);
  face.assign(halves, none);
  for (Index h = 0; h < halves; ++h) {
    if (face[h] != none) continue;
    const auto f = static_cast<Index>(faceStart.size());
    faceStart.push_back(h);
    Index x = h;
    do {
      face[x] = f;
      x = static_cast<Index>(Next(x));
    } while (x != h);
  }
}

bool PlanarFaces::Rising(std::size_t _h) const {
  const TGIS_Point& a = Point(Origin(_h));
  const TGIS_Point& b = Point(Origin(_h ^ 1));
  return b.Y > a.Y || (b.Y == a.Y && b.X > a.X);
}

std::vector<TGIS_Point> PlanarFaces::FaceRing(std::size_t _face) const {
  std::vector<TGIS_Point> ring;
  const std::size_t start = faceStart[_face];
  std::size_t x = start;
  do {
    ring.push_back(Point(Origin(x)));
    x = Next(x);
  } while (x != start);
  return ring;
}

}  // namespace geometry
