// Polygons whose rings touch each other in a loop (a hole touching its outer ring at two points,
// holes touching each other round a piece): their interior falls apart into pieces, which
// become polygons of their own, as GEOS answers them.

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/contour.h"
#include "geometry/planar_faces.h"

namespace {

struct Place {
  TGIS_Point At;
  int Ring;
  const T_Vertex* Vertex;
};

bool Before(const Place& _a, const Place& _b) {
  return std::tie(_a.At.X, _a.At.Y, _a.Ring) < std::tie(_b.At.X, _b.At.Y, _b.Ring);
}

// The corners of the rings, sorted by place.
std::vector<Place> Places(const std::vector<T_ContourPart*>& _rings) {
  std::vector<Place> places;
  for (std::size_t r = 0; r < _rings.size(); ++r)
    for (const T_Vertex* v : _rings[r]->VerticesList)
      places.push_back({v->WorkPoint2, static_cast<int>(r), v});
  std::sort(places.begin(), places.end(), Before);
  return places;
}

// Whether the rings, joined wherever two of them share a corner, close a loop.
bool TouchInALoop(const std::vector<Place>& _places, std::size_t _rings) {
  std::vector<int> root(_rings);
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](int _r) {
    while (root[static_cast<std::size_t>(_r)] != _r) _r = root[static_cast<std::size_t>(_r)];
    return _r;
  };
  for (std::size_t i = 1; i < _places.size(); ++i) {
    const Place& a = _places[i - 1];
    const Place& b = _places[i];
    if (!GisPointsEqual(a.At, b.At) || a.Ring == b.Ring) continue;
    const int ra = find(a.Ring);
    const int rb = find(b.Ring);
    if (ra == rb) return true;
    root[static_cast<std::size_t>(ra)] = rb;
  }
  return false;
}

// The rings bounding the pieces of the interior of `_rings` (an outer ring clockwise and its
// holes counter-clockwise: the interior on the right of every edge), each piece's outer ring
// clockwise and its holes counter-clockwise. The faces of the rings' edges are traced turning
// as tightly as possible at every corner, so that rings touching at a corner part there.
std::vector<std::unique_ptr<T_ContourPart>> InteriorRings(const std::vector<Place>& _places,
                                                          const std::vector<T_ContourPart*>& _rings,
                                                          T_Contour* _owner) {
  std::vector<TGIS_Point> points;
  std::vector<const T_Vertex*> sources;
  for (const Place& p : _places)
    if (points.empty() || !GisPointsEqual(points.back(), p.At)) {
      points.push_back(p.At);
      sources.push_back(p.Vertex);
    }
  const auto node = [&](const TGIS_Point& _p) {
    const auto at = std::lower_bound(points.begin(), points.end(), _p,
                                     [](const TGIS_Point& _a, const TGIS_Point& _b) {
                                       return std::tie(_a.X, _a.Y) < std::tie(_b.X, _b.Y);
                                     });
    return static_cast<int>(at - points.begin());
  };
  geometry::KeptVector<std::pair<int, int>> edges;
  for (const T_ContourPart* ring : _rings)
    for (const T_Vertex* v : ring->VerticesList) {
      const int from = node(v->WorkPoint2);
      const int to = node(v->NextVertex->WorkPoint2);
      if (from != to) edges.push_back({from, to});
    }
  const geometry::PlanarFaces faces(points, std::move(edges));
  std::vector<std::unique_ptr<T_ContourPart>> result;
  for (std::size_t f = 0; f < faces.FaceCount(); ++f) {
    // The interior lies on the left of the half-edges that run against the rings.
    if (faces.FaceStart(f) % 2 == 0) continue;
    const std::vector<TGIS_Point> ring = faces.FaceRing(f);
    auto part = std::make_unique<T_ContourPart>();
    // Reversed: the interior on the right, as the rings run.
    for (auto p = ring.rbegin(); p != ring.rend(); ++p) {
      const T_Vertex* source = sources[static_cast<std::size_t>(node(*p))];
      auto vertex = T_Vertex::At(source->NativePoint3, _owner);
      vertex->NativePoint2 = source->NativePoint2;
      vertex->WorkPoint2 = source->WorkPoint2;
      vertex->WorkPoint3 = source->WorkPoint3;
      part->AppendVertex(std::move(vertex), false);
    }
    part->Relink(true);
    part->SetSignedArea2();
    part->RecomputeExtent();
    result.push_back(std::move(part));
  }
  return result;
}

}  // namespace

bool T_Contour::SplitDisconnectedInteriors() {
  bool changed = false;
  std::vector<std::unique_ptr<T_ContourPart>> kept;
  std::size_t k = 0;
  while (k < listOfParts.size()) {
    // An outer ring and the holes that follow it.
    std::size_t end = k + 1;
    while (end < listOfParts.size() && listOfParts[end]->SignedArea2 >= 0) ++end;
    const std::vector<T_ContourPart*> group(listOfParts.begin() + static_cast<std::ptrdiff_t>(k),
                                            listOfParts.begin() + static_cast<std::ptrdiff_t>(end));
    k = end;
    if (group.size() < 2 || group.front()->SignedArea2 >= 0) continue;
    const std::vector<Place> places = Places(group);
    if (!TouchInALoop(places, group.size())) continue;
    for (auto& part : InteriorRings(places, group, this)) kept.push_back(std::move(part));
    for (T_ContourPart* part : group) part->Clear();
    changed = true;
  }
  if (!changed) return false;
  // The emptied rings go, the pieces' rings come after the others.
  for (int p = PartsCount() - 1; p >= 0; --p)
    if (GetPart(p)->Count() == 0) RemovePart(p);
  for (auto& part : kept) {
    part->PartNumber = PartsCount();
    AddPart(std::move(part));
  }
  // A piece that touches itself at a corner is traced through it twice.
  SplitAtRepeatedVertices();
  RecomputeExtent();
  return true;
}
