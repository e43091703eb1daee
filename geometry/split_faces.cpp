// The faces an area falls into when lines cut it: a planar network of the area's rings and the
// cutting stretches inside it, whose faces are traced with the interior on the left.

#include "geometry/split_faces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/planar_faces.h"
#include "geometry/segment_index.h"
#include "shapes/geometry_routines.h"

namespace geometry {

namespace {

struct Segment {
  TGIS_Point a;
  TGIS_Point b;
  bool cutter = false;
  // Points where the segment is cut, with their position along it (0 at a, 1 at b).
  std::vector<std::pair<double, TGIS_Point>> cuts;
};

double ParameterOn(const Segment& _s, const TGIS_Point& _p) {
  const double dx = _s.b.X - _s.a.X;
  const double dy = _s.b.Y - _s.a.Y;
  const double length2 = dx * dx + dy * dy;
  return length2 > 0 ? ((_p.X - _s.a.X) * dx + (_p.Y - _s.a.Y) * dy) / length2 : 0;
}

double DistanceToSegment(const TGIS_Point& _p, const Segment& _s) {
  const double t = std::clamp(ParameterOn(_s, _p), 0.0, 1.0);
  return std::hypot(_p.X - (_s.a.X + t * (_s.b.X - _s.a.X)),
                    _p.Y - (_s.a.Y + t * (_s.b.Y - _s.a.Y)));
}

// An end of either segment near `_x` stands for it, so that nodes meet exactly.
TGIS_Point Snapped(const TGIS_Point& _x, const Segment& _s, const Segment& _t, double _tol) {
  for (const TGIS_Point& end : {_s.a, _s.b, _t.a, _t.b})
    if (GisPointDistance(end, _x) <= _tol) return end;
  return _x;
}

void Cut(Segment& _s, const TGIS_Point& _p) { _s.cuts.emplace_back(ParameterOn(_s, _p), _p); }

// Nodes two segments: a vertex of one near the other cuts it there, and a crossing cuts both.
void Node(Segment& _s, Segment& _t, double _tol) {
  for (const TGIS_Point& end : {_t.a, _t.b})
    if (DistanceToSegment(end, _s) <= _tol) Cut(_s, end);
  for (const TGIS_Point& end : {_s.a, _s.b})
    if (DistanceToSegment(end, _t) <= _tol) Cut(_t, end);
  TGIS_Point x;
  if (GisSegmentIntersection({_s.a.X, _s.a.Y, _s.b.X, _s.b.Y}, {_t.a.X, _t.a.Y, _t.b.X, _t.b.Y},
                             x)) {
    x = Snapped(x, _s, _t, _tol);
    Cut(_s, x);
    Cut(_t, x);
  }
}

bool InsideArea(const std::vector<SplitRing>& _rings, const TGIS_Point& _p) {
  bool inside = false;
  for (const SplitRing& ring : _rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
      if (foundation::CrossesRayEast(ring[j], ring[i], _p)) inside = !inside;
  }
  return inside;
}

// The network: nodes by exact position, undirected edges between them.
class Network {
 public:
  int NodeAt(const TGIS_Point& _p) {
    const auto [it, added] = FIndex.try_emplace({_p.X, _p.Y}, static_cast<int>(FNodes.size()));
    if (added) FNodes.push_back(_p);
    return it->second;
  }
  void AddEdge(int _a, int _b) {
    if (_a != _b) FEdges.insert({std::min(_a, _b), std::max(_a, _b)});
  }
  // Drops edges with a free end, again and again: they bound no face.
  void DropDangles() {
    for (bool dropped = true; dropped;) {
      dropped = false;
      std::vector<int> degree(FNodes.size(), 0);
      for (const auto& [a, b] : FEdges) ++degree[a], ++degree[b];
      for (auto it = FEdges.begin(); it != FEdges.end();) {
        if (degree[it->first] < 2 || degree[it->second] < 2) {
          it = FEdges.erase(it);
          dropped = true;
        } else {
          ++it;
        }
      }
    }
  }
  // Every face boundary, the face on the left: bounded faces run counter-clockwise, the outer
  // boundaries of the network's connected pieces clockwise.
  std::vector<SplitRing> Faces() const {
    const PlanarFaces faces(FNodes, {FEdges.begin(), FEdges.end()});
    std::vector<SplitRing> rings;
    rings.reserve(faces.FaceCount());
    for (std::size_t f = 0; f < faces.FaceCount(); ++f) rings.push_back(faces.FaceRing(f));
    return rings;
  }

 private:
  std::vector<TGIS_Point> FNodes;
  std::map<std::pair<double, double>, int> FIndex;
  std::set<std::pair<int, int>> FEdges;
};

// A point just left of the ring's longest edge: inside a counter-clockwise face, or just
// outside a clockwise boundary.
TGIS_Point LeftOf(const SplitRing& _ring) {
  size_t best = 0;
  double longest = -1;
  for (size_t i = 0; i < _ring.size(); ++i) {
    const double length = GisPointDistance(_ring[i], _ring[(i + 1) % _ring.size()]);
    if (length > longest) {
      longest = length;
      best = i;
    }
  }
  const TGIS_Point& a = _ring[best];
  const TGIS_Point& b = _ring[(best + 1) % _ring.size()];
  const double offset = 1e-7;
  return {(a.X + b.X) / 2 - (b.Y - a.Y) * offset, (a.Y + b.Y) / 2 + (b.X - a.X) * offset};
}

// A face's boundary cut into loops where it runs through a node again: a face holds a hole,
// or a loop of the cutters, that meets its outline at one node, or a cut joining a hole to the
// outline closes no face, and its walk runs through that node twice. The loops come out as
// rings that never touch themselves (the outline one way round, such holes the other); a
// stretch walked there and back bounds nothing and is left out.
std::vector<SplitRing> LoopsOf(const SplitRing& _walk) {
  std::vector<SplitRing> loops;
  SplitRing path;
  std::map<std::pair<double, double>, std::size_t> at;
  for (const TGIS_Point& p : _walk) {
    const auto found = at.find({p.X, p.Y});
    if (found == at.end()) {
      at.emplace(std::make_pair(p.X, p.Y), path.size());
      path.push_back(p);
      continue;
    }
    const std::size_t from = found->second;
    SplitRing loop(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
    for (std::size_t k = from + 1; k < path.size(); ++k) at.erase({path[k].X, path[k].Y});
    path.resize(from + 1);
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  if (path.size() >= 3) loops.push_back(std::move(path));
  return loops;
}

bool InsideRing(const SplitRing& _ring, const TGIS_Point& _p) {
  return InsideArea({_ring}, _p);
}

}  // namespace

double SplitRingArea(const SplitRing& _ring) {
  return foundation::RingSignedArea2(_ring) / 2;
}

bool SplitPieceHolds(const SplitPiece& _piece, const TGIS_Point& _point, double _tolerance) {
  std::vector<SplitRing> rings{_piece.Outer};
  rings.insert(rings.end(), _piece.Holes.begin(), _piece.Holes.end());
  for (const SplitRing& ring : rings)
    for (size_t i = 0; i < ring.size(); ++i)
      if (DistanceToSegment(_point, {ring[i], ring[(i + 1) % ring.size()], false, {}}) <=
          _tolerance)
        return true;
  return InsideArea(rings, _point);
}

std::vector<SplitPiece> SplitAreaAlongLines(const std::vector<SplitRing>& _rings,
                                            const std::vector<SplitRing>& _cutters,
                                            double _tolerance) {
  std::vector<SplitRing> rings;
  for (const SplitRing& ring : _rings)
    if (ring.size() >= 3) rings.push_back(ring);
  if (rings.empty()) return {};

  std::vector<Segment> segments;
  for (const SplitRing& ring : rings)
    for (size_t i = 0; i < ring.size(); ++i)
      segments.push_back({ring[i], ring[(i + 1) % ring.size()], false, {}});
  for (const SplitRing& chain : _cutters)
    for (size_t i = 0; i + 1 < chain.size(); ++i)
      segments.push_back({chain[i], chain[i + 1], true, {}});
  // Only pairs with a cutter in them: the rings' own crossings are the area's (even-odd).
  KeptVector<IndexedSegment> indexed;
  indexed.reserve(segments.size());
  for (const Segment& s : segments) indexed.push_back({s.a, s.b});
  const double reach = _tolerance > 0 ? _tolerance : 0;
  SegmentIndex(std::move(indexed)).ForEachPair(reach, [&](std::size_t _i, std::size_t _j) {
    if (segments[_i].cutter || segments[_j].cutter) Node(segments[_i], segments[_j], _tolerance);
    return true;
  });

  Network network;
  for (Segment& s : segments) {
    std::sort(s.cuts.begin(), s.cuts.end(),
              [](const auto& _x, const auto& _y) { return _x.first < _y.first; });
    // Cuts within the tolerance of the previous one merge into it; the segment's own ends stay
    // exact, since the neighbouring segments meet there.
    std::vector<TGIS_Point> kept{s.a};
    for (const auto& cut : s.cuts)
      if (GisPointDistance(kept.back(), cut.second) > _tolerance) kept.push_back(cut.second);
    if (kept.size() > 1 && GisPointDistance(kept.back(), s.b) <= _tolerance)
      kept.back() = s.b;
    else
      kept.push_back(s.b);
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
      const TGIS_Point& p = kept[k];
      const TGIS_Point& q = kept[k + 1];
      // The cutter counts only where it runs through the area.
      if (s.cutter && !InsideArea(rings, {(p.X + q.X) / 2, (p.Y + q.Y) / 2})) continue;
      network.AddEdge(network.NodeAt(p), network.NodeAt(q));
    }
  }
  network.DropDangles();

  std::vector<SplitPiece> pieces;
  std::vector<SplitRing> boundaries;
  std::vector<SplitRing> faces;
  for (const SplitRing& walk : network.Faces())
    for (SplitRing& loop : LoopsOf(walk)) faces.push_back(std::move(loop));
  for (SplitRing& face : faces) {
    const double area = SplitRingArea(face);
    if (std::fabs(area) <= _tolerance * _tolerance) continue;
    if (area > 0) {
      if (!InsideArea(rings, LeftOf(face))) continue;
      std::reverse(face.begin(), face.end());
      pieces.push_back({std::move(face), {}});
    } else {
      boundaries.push_back(std::move(face));
    }
  }
  // Each separate boundary is a hole of the innermost piece around it, unless the area around
  // it is no part of the polygon (the outside, or a hole's inside).
  for (SplitRing& boundary : boundaries) {
    const TGIS_Point around = LeftOf(boundary);
    if (!InsideArea(rings, around)) continue;
    SplitPiece* owner = nullptr;
    for (SplitPiece& piece : pieces)
      if (InsideRing(piece.Outer, around) &&
          (!owner || std::fabs(SplitRingArea(piece.Outer)) < std::fabs(SplitRingArea(owner->Outer))))
        owner = &piece;
    if (!owner) continue;
    std::reverse(boundary.begin(), boundary.end());
    owner->Holes.push_back(std::move(boundary));
  }
  return pieces;
}

}  // namespace geometry
