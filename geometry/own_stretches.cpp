#include "geometry/own_stretches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"
#include "shapes/geometry_routines.h"

namespace geometry {

namespace {

struct EdgeOf {
  T_Contour* Contour;
  T_ContourPart* Part;
  int Index;  // the edge runs from vertex Index to its successor
};

// A vertex to be placed inside an edge, at `Along` (its distance from the edge's start), where
// `Source` stands, or at `At` where two edges cross (no source).
struct Cut {
  std::size_t Edge;
  double Along;
  const T_Vertex* Source;
  TGIS_Point At;
};

// Where an edge runs along an edge of the other contour: from `From` to `To` along it.
struct Stretch {
  std::size_t Edge;
  double From;
  double To;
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
  std::vector<double> lengths(index.Size());
  for (std::size_t k = 0; k < lengths.size(); ++k)
    lengths[k] = GisPointDistance(index.Segment(k).A, index.Segment(k).B);
  // The distance from the start of edge `_s` to the foot of `_p` on its line.
  const auto alongOf = [&](std::size_t _s, const TGIS_Point& _p) {
    const TGIS_Point a = index.Segment(_s).A, b = index.Segment(_s).B;
    return ((_p.X - a.X) * (b.X - a.X) + (_p.Y - a.Y) * (b.Y - a.Y)) / lengths[_s];
  };
  const auto inside = [&](std::size_t _s, double _at) {
    return _at > _near && _at < lengths[_s] - _near;
  };
  // Where the ends of edge `_t` lie along edge `_s`, when `_t` runs along `_s` for more than a
  // touch.
  const auto runAlong = [&](std::size_t _s,
                            std::size_t _t) -> std::optional<std::array<double, 2>> {
    const TGIS_Point a = index.Segment(_s).A, b = index.Segment(_s).B;
    const double length = lengths[_s];
    if (!(length > 0)) return std::nullopt;
    const double reach = _near * length;
    const TGIS_Point c = index.Segment(_t).A, d = index.Segment(_t).B;
    if (!(std::abs(foundation::OrientationDeterminant(a, b, c)) < reach &&
          std::abs(foundation::OrientationDeterminant(a, b, d)) < reach))
      return std::nullopt;
    const std::array<double, 2> at{alongOf(_s, c), alongOf(_s, d)};
    if (!(std::min(std::max(at[0], at[1]), length) - std::max(std::min(at[0], at[1]), 0.0) > _near))
      return std::nullopt;
    return at;
  };
  std::vector<Cut> cuts;
  std::vector<Stretch> stretches;
  bool runsOverItself = false;
  // Edges running along each other: the ends of each inside the other are cuts.
  const auto cutsOf = [&](std::size_t _s, std::size_t _t) {
    const std::optional<std::array<double, 2>> at = runAlong(_s, _t);
    if (!at) return false;
    for (int end : {0, 1})
      if (inside(_s, (*at)[end])) cuts.push_back({_s, (*at)[end], vertexAt(_t, end), {}});
    if (edges[_s].Contour != edges[_t].Contour)
      stretches.push_back({_s, std::max(std::min((*at)[0], (*at)[1]), 0.0),
                           std::min(std::max((*at)[0], (*at)[1]), lengths[_s])});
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
  if (!runsOverItself) cuts.clear();
  // A line meeting itself (a vertex of it on its own edge, or two of its edges crossing) inside
  // a stretch it shares with the other line: the crossing search cuts the other line there, but
  // having met this edge before, leaves it whole, so the stretch would be matched only in part.
  // Every edge running along the edge there is cut too, as every run over a stretch is.
  std::vector<bool> shares(edges.size(), false);
  for (const Stretch& stretch : stretches) shares[stretch.Edge] = true;
  std::sort(stretches.begin(), stretches.end(),
            [](const Stretch& _x, const Stretch& _y) { return _x.Edge < _y.Edge; });
  const auto cutIfShared = [&](std::size_t _on, double _at, const T_Vertex* _source,
                               const TGIS_Point& _p) {
    if (!shares[_on] || !inside(_on, _at)) return;
    auto it = std::lower_bound(stretches.begin(), stretches.end(), _on,
                               [](const Stretch& _x, std::size_t _e) { return _x.Edge < _e; });
    while (it != stretches.end() && it->Edge == _on && !(_at >= it->From && _at <= it->To)) ++it;
    if (it == stretches.end() || it->Edge != _on) return;
    cuts.push_back({_on, _at, _source, _p});
    index.ForEachInBox(_p.X - _near, _p.Y - _near, _p.X + _near, _p.Y + _near, [&](std::size_t _t) {
      const double at = alongOf(_t, _p);
      if (_t != _on && inside(_t, at) && runAlong(_on, _t) &&
          GisPointToSegmentDistance(index.Segment(_t).A, index.Segment(_t).B, _p) < _near)
        cuts.push_back({_t, at, _source, _p});
      return true;
    });
  };
  // Vertices of one line that stand at one place in a shared stretch are joined after the
  // search even where nothing is cut (an end on a vertex the line passes): the search joins only
  // one of them, having matched the stretch before it met the other.
  bool touchesItself = false;
  const auto neighbours = [&](std::size_t _s, std::size_t _t) {
    return edges[_s].Part == edges[_t].Part &&
           (edges[_t].Index == edges[_s].Index + 1 || edges[_s].Index == edges[_t].Index + 1);
  };
  const auto findOwnMeetings = [&] {
    return index.ForEachPair(_near, [&](std::size_t _s, std::size_t _t) {
      if (edges[_s].Contour != edges[_t].Contour || !(shares[_s] || shares[_t]) ||
          runAlong(_s, _t) || runAlong(_t, _s))
        return true;
      bool touch = false;
      for (const auto& [on, of] : {std::pair{_s, _t}, std::pair{_t, _s}}) {
        const double length = lengths[on];
        if (!(length > 0)) continue;
        for (int end : {0, 1}) {
          const TGIS_Point p = end == 0 ? index.Segment(of).A : index.Segment(of).B;
          const double at = alongOf(on, p);
          if (!(std::abs(foundation::OrientationDeterminant(
                    index.Segment(on).A, index.Segment(on).B, p)) < _near * length &&
                at > -_near && at < length + _near))
            continue;
          touch = true;
          cutIfShared(on, at, vertexAt(of, end), p);
        }
      }
      touchesItself = touchesItself || (touch && !neighbours(_s, _t));
      const IndexedSegment& s = index.Segment(_s);
      const IndexedSegment& t = index.Segment(_t);
      TGIS_Point p;
      if (!touch &&
          GisSegmentIntersection({s.A.X, s.A.Y, s.B.X, s.B.Y}, {t.A.X, t.A.Y, t.B.X, t.B.Y}, p))
        for (std::size_t on : {_s, _t}) cutIfShared(on, alongOf(on, p), nullptr, p);
      return cuts.size() <= mostCuts;
    });
  };
  if (!stretches.empty() && !findOwnMeetings()) return std::nullopt;
  if (cuts.empty()) return runsOverItself || touchesItself;
  // From the last edge back, so that the places of the edges still to cut stay as they are.
  std::sort(cuts.begin(), cuts.end(), [](const Cut& _x, const Cut& _y) {
    return _x.Edge != _y.Edge ? _x.Edge > _y.Edge : _x.Along < _y.Along;
  });
  for (std::size_t k = 0; k < cuts.size();) {
    const std::size_t edge = cuts[k].Edge;
    const EdgeOf& of = edges[edge];
    int at = of.Index + 1;
    const T_Vertex* start = of.Part->Vertex(of.Index);
    TGIS_Point placed = start->WorkPoint2;
    for (; k < cuts.size() && cuts[k].Edge == edge; ++k) {
      const T_Vertex* source = cuts[k].Source;
      const TGIS_Point work = source ? source->WorkPoint2 : cuts[k].At;
      if (GisPointDistance(work, placed) < _near) continue;
      // As a crossing placed on an edge, the vertex takes the Z and M of the edge's start.
      auto vertex =
          T_Vertex::At({work.X, work.Y, start->NativePoint3.Z, start->NativePoint3.M}, of.Contour);
      if (source) {
        vertex->NativePoint3.X = source->NativePoint3.X;
        vertex->NativePoint3.Y = source->NativePoint3.Y;
        vertex->NativePoint2 = source->NativePoint2;
      }
      vertex->WorkPoint3 = {work.X, work.Y, start->WorkPoint3.Z, start->WorkPoint3.M};
      placed = work;
      of.Part->InsertVertex(at++, std::move(vertex));
    }
  }
  return true;
}

void JoinRunsAtCrossings(TGIS_Topology& _engine, T_Contour& _a, T_Contour& _b, double _near) {
  std::vector<T_Vertex*> all, ringed;
  for (T_Contour* contour : {&_a, &_b})
    for (int p = 0; p < contour->PartsCount(); ++p)
      for (T_Vertex* v : contour->GetPart(p)->VerticesList) {
        all.push_back(v);
        if (v->CommonVertex) ringed.push_back(v);
      }
  if (ringed.empty()) return;
  const auto byX = [](const T_Vertex* _v, const T_Vertex* _w) {
    return _v->WorkPoint2.X < _w->WorkPoint2.X;
  };
  std::sort(ringed.begin(), ringed.end(), byX);
  // Two runs cut at one place may each have been joined with a different vertex of the other
  // line there: their rings become one, as a loose vertex there joins it.
  for (T_Vertex* v : all) {
    const TGIS_Point at = v->WorkPoint2;
    auto it = std::lower_bound(ringed.begin(), ringed.end(), at.X - _near,
                               [](const T_Vertex* _w, double _x) { return _w->WorkPoint2.X < _x; });
    for (; it != ringed.end() && (*it)->WorkPoint2.X <= at.X + _near; ++it)
      if (*it != v && GisPointDistance((*it)->WorkPoint2, at) < _near && !v->are_spliced(*it))
        _engine.Splice(v, *it);
  }
}

}  // namespace geometry
