#include "geometry/planar_faces.h"

#include <algorithm>

#include "foundation/orientation.h"

namespace geometry {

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
  // Round each node from due east: the rising half-edges before the others, and within a half
  // the one whose successor lies to its left first. Exact, so that edges leaving a node a
  // rounding apart keep their true order.
  const auto before = [&](std::size_t _a, std::size_t _b) {
    const bool risingA = Rising(_a);
    if (risingA != Rising(_b)) return risingA;
    return foundation::OrientationIndex(Point(Origin(_a)), Point(Origin(_a ^ 1)),
                                        Point(Origin(_b ^ 1))) > 0;
  };
  slot.resize(halves);
  for (std::size_t n = 0; n < nodes; ++n) {
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first[n]);
    const auto end = out.begin() + static_cast<std::ptrdiff_t>(first[n + 1]);
    std::stable_sort(begin, end, before);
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
