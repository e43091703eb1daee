#include "geometry/own_stretches.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"

namespace geometry {

namespace {

struct EdgeOf {
  T_Contour* Contour;
  T_ContourPart* Part;
  int Index;  // the edge runs from vertex Index to its successor
};

// A vertex to be placed inside an edge, at `Along` (its distance from the edge's start), where
// `Source` stands.
struct Cut {
  std::size_t Edge;
  double Along;
  const T_Vertex* Source;
};

void AddEdges(T_Contour& _contour, std::vector<EdgeOf>& _edges,
              std::vector<IndexedSegment>& _segments) {
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    T_ContourPart* part = _contour.GetPart(p);
    for (int i = 0; i + 1 < part->Count(); ++i) {
      _edges.push_back({&_contour, part, i});
      _segments.push_back({part->Vertex(i)->WorkPoint2, part->Vertex(i + 1)->WorkPoint2});
    }
  }
}

}  // namespace

std::optional<bool> NodeStretchesRunTwice(T_Contour& _a, T_Contour& _b, double _near) {
  std::vector<EdgeOf> edges;
  std::vector<IndexedSegment> segments;
  AddEdges(_a, edges, segments);
  const std::size_t split = segments.size();
  AddEdges(_b, edges, segments);
  if (segments.size() < 2) return false;
  const SegmentIndex index(std::move(segments), {split});
  const auto vertexAt = [&](std::size_t _edge, int _end) {
    return edges[_edge].Part->Vertex(edges[_edge].Index + _end);
  };
  std::vector<Cut> cuts;
  bool runsOverItself = false;
  // Whether edges `_s` and `_t` run along each other; the ends of `_t` inside `_s` are cuts.
  const auto cutsOf = [&](std::size_t _s, std::size_t _t) {
    const TGIS_Point a = index.Segment(_s).A, b = index.Segment(_s).B;
    const double length = GisPointDistance(a, b);
    if (!(length > 0)) return false;
    const double reach = _near * length;
    const TGIS_Point c = index.Segment(_t).A, d = index.Segment(_t).B;
    if (!(std::abs(foundation::OrientationDeterminant(a, b, c)) < reach &&
          std::abs(foundation::OrientationDeterminant(a, b, d)) < reach))
      return false;
    const double dx = (b.X - a.X) / length, dy = (b.Y - a.Y) / length;
    const double atC = (c.X - a.X) * dx + (c.Y - a.Y) * dy;
    const double atD = (d.X - a.X) * dx + (d.Y - a.Y) * dy;
    // Along each other for more than a touch.
    if (!(std::min(std::max(atC, atD), length) - std::max(std::min(atC, atD), 0.0) > _near))
      return false;
    for (const auto& [at, end] : {std::pair{atC, 0}, std::pair{atD, 1}})
      if (at > _near && at < length - _near) cuts.push_back({_s, at, vertexAt(_t, end)});
    return true;
  };
  const std::size_t mostCuts = 16 * edges.size() + 65536;
  const bool bounded = index.ForEachPair(_near, [&](std::size_t _s, std::size_t _t) {
    const bool along = cutsOf(_s, _t);
    cutsOf(_t, _s);
    if (along && edges[_s].Contour == edges[_t].Contour) runsOverItself = true;
    return cuts.size() <= mostCuts;
  });
  if (!bounded) return std::nullopt;
  if (!runsOverItself) return false;
  // From the last edge back, so that the places of the edges still to cut stay as they are.
  std::sort(cuts.begin(), cuts.end(), [](const Cut& _x, const Cut& _y) {
    return _x.Edge != _y.Edge ? _x.Edge > _y.Edge : _x.Along < _y.Along;
  });
  for (std::size_t k = 0; k < cuts.size();) {
    const std::size_t edge = cuts[k].Edge;
    const EdgeOf& of = edges[edge];
    int at = of.Index + 1;
    const T_Vertex* start = of.Part->Vertex(of.Index);
    const T_Vertex* placed = start;
    for (; k < cuts.size() && cuts[k].Edge == edge; ++k) {
      const T_Vertex* source = cuts[k].Source;
      if (GisPointDistance(source->WorkPoint2, placed->WorkPoint2) < _near) continue;
      // As a crossing placed on an edge, the vertex takes the Z and M of the edge's start.
      auto vertex = T_Vertex::At({source->NativePoint3.X, source->NativePoint3.Y,
                                  start->NativePoint3.Z, start->NativePoint3.M},
                                 of.Contour);
      vertex->NativePoint2 = source->NativePoint2;
      vertex->WorkPoint2 = source->WorkPoint2;
      vertex->WorkPoint3 = {source->WorkPoint3.X, source->WorkPoint3.Y, start->WorkPoint3.Z,
                            start->WorkPoint3.M};
      placed = of.Part->InsertVertex(at++, std::move(vertex));
    }
  }
  return true;
}

void JoinRunsAtCrossings(TGIS_Topology& _engine, T_Contour& _a, T_Contour& _b, double _near) {
  std::vector<T_Vertex*> ringed, loose;
  for (T_Contour* contour : {&_a, &_b})
    for (int p = 0; p < contour->PartsCount(); ++p)
      for (T_Vertex* v : contour->GetPart(p)->VerticesList)
        (v->CommonVertex ? ringed : loose).push_back(v);
  if (ringed.empty() || loose.empty()) return;
  const auto byX = [](const T_Vertex* _v, const T_Vertex* _w) {
    return _v->WorkPoint2.X < _w->WorkPoint2.X;
  };
  std::sort(ringed.begin(), ringed.end(), byX);
  for (T_Vertex* v : loose) {
    const TGIS_Point at = v->WorkPoint2;
    auto it = std::lower_bound(ringed.begin(), ringed.end(), at.X - _near,
                               [](const T_Vertex* _w, double _x) { return _w->WorkPoint2.X < _x; });
    for (; it != ringed.end() && (*it)->WorkPoint2.X <= at.X + _near; ++it) {
      if (GisPointDistance((*it)->WorkPoint2, at) >= _near) continue;
      _engine.Splice(v, *it);
      break;
    }
  }
}

}  // namespace geometry
