#include "geometry/planar_faces.h"

#include <algorithm>
#include <cmath>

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

PlanarFaces::PlanarFaces(const std::vector<TGIS_Point>& _points,
                         const std::vector<std::pair<int, int>>& _edges)
    : points(_points), ends(_edges) {
  const std::size_t nodes = points.size();
  const std::size_t halves = HalfEdges();
  first.assign(nodes + 1, 0);
  for (std::size_t h = 0; h < halves; ++h) ++first[static_cast<std::size_t>(Origin(h)) + 1];
  for (std::size_t n = 0; n < nodes; ++n) first[n + 1] += first[n];
  out.resize(halves);
  {
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t h = 0; h < halves; ++h) out[fill[static_cast<std::size_t>(Origin(h))]++] = h;
  }
  // Round each node from due east. A pseudo-angle (monotone in the angle, within a few
  // roundings of it) orders directions far apart; directions closer than its rounding are
  // ordered by exact side tests, so that edges leaving a node a rounding apart keep their true
  // order.
  std::vector<double> angle(halves);
  for (std::size_t h = 0; h < halves; ++h) {
    const TGIS_Point& a = Point(Origin(h));
    const TGIS_Point& b = Point(Origin(h ^ 1));
    angle[h] = PseudoAngle(b.X - a.X, b.Y - a.Y);
  }
  const auto before = [&](std::size_t _a, std::size_t _b) {
    if (std::fabs(angle[_a] - angle[_b]) > kPseudoAngleRounding) return angle[_a] < angle[_b];
    const bool risingA = Rising(_a);
    if (risingA != Rising(_b)) return risingA;
    return foundation::OrientationIndex(Point(Origin(_a)), Point(Origin(_a ^ 1)),
                                        Point(Origin(_b ^ 1))) > 0;
  };
  slot.resize(halves);
  for (std::size_t n = 0; n < nodes; ++n) {
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first[n]);
    const auto end = out.begin() + static_cast<std::ptrdiff_t>(first[n + 1]);
    std::sort(begin, end, before);
    for (std::size_t k = first[n]; k < first[n + 1]; ++k) slot[out[k]] = k;
  }
  face.assign(halves, kNone);
  for (std::size_t h = 0; h < halves; ++h) {
    if (face[h] != kNone) continue;
    const std::size_t f = faceStart.size();
    faceStart.push_back(h);
    std::size_t x = h;
    do {
      face[x] = f;
      x = Next(x);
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
