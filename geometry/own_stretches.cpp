#include "geometry/own_stretches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/pass_budget.h"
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
              KeptVector<IndexedSegment>& _segments) {
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    T_ContourPart* part = _contour.GetPart(p);
    for (int i = 0; i + 1 < part->Count(); ++i) {
      _edges.push_back({&_contour, part, i});
      _segments.push_back({part->Vertex(i)->WorkPoint2, part->Vertex(i + 1)->WorkPoint2});
    }
  }
}

// The edges of both lines in one index, and the cuts found for them.
class StretchNoding {
 public:
  StretchNoding(std::vector<EdgeOf> _edges, KeptVector<IndexedSegment> _segments,
                std::size_t _split, double _near)
      : edges(std::move(_edges)), index(std::move(_segments), {_split}), near(_near) {
    lengths.reserve(index.Size());
    for (std::size_t k = 0; k < index.Size(); ++k)
      lengths.push_back(GisPointDistance(index.Segment(k).A, index.Segment(k).B));
  }

  // Edges running along each other: the ends of each inside the other become cuts where a line
  // runs over itself. False when there would be too many.
  bool FindRunsTwice(bool& _runsOverItself) {
    const std::size_t most = 16 * edges.size() + 65536;
    const bool bounded = index.ForEachPair(near, [&](std::size_t _s, std::size_t _t) {
      const bool along = CutsOf(_s, _t);
      CutsOf(_t, _s);
      if (along && edges[_s].Contour == edges[_t].Contour) _runsOverItself = true;
      return cuts.size() <= most;
    });
    if (!_runsOverItself) cuts.clear();
    return bounded;
  }

  // A line meeting itself (a vertex of it on its own edge, or two of its edges crossing) inside
  // a stretch it shares with the other line: the crossing search cuts the other line there, but
  // having met this edge before, leaves it whole, so the stretch would be matched only in part.
  // Every edge running along the edge there is cut too, as every run over a stretch is (the
  // search would cut one edge of the other line there, at the cost of a pass). `_touchesItself`
  // tells whether vertices of one line stand at one place in a shared stretch (the search joins
  // only one of them, having matched the stretch before it met the other). False when there would
  // be too many cuts.
  bool FindOwnMeetings(bool& _touchesItself) {
    if (stretches.empty()) return true;
    shares.assign(edges.size(), false);
    for (const Stretch& stretch : stretches) shares[stretch.Edge] = true;
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch& _x, const Stretch& _y) { return _x.Edge < _y.Edge; });
    // Each such cut is a crossing with the other line that the search would make anyway, so
    // they are bounded as the search's vertices are.
    const std::size_t most = static_cast<std::size_t>(
        std::max(PassBudget::kMostVertices,
                 PassBudget::kPassesPerVertex * static_cast<long long>(edges.size())));
    std::vector<Cut> meetings;
    bool bounded = index.ForEachPair(near, [&](std::size_t _s, std::size_t _t) {
      if (edges[_s].Contour != edges[_t].Contour || !(shares[_s] || shares[_t]) ||
          AlongEnds(_s, _t) || AlongEnds(_t, _s))
        return true;
      bool touch = false;
      for (const auto& [on, of] : {std::pair{_s, _t}, std::pair{_t, _s}}) {
        if (!(lengths[on] > 0)) continue;
        for (int end : {0, 1}) {
          const TGIS_Point p = end == 0 ? index.Segment(of).A : index.Segment(of).B;
          const double at = AlongOf(on, p);
          if (!(std::abs(foundation::OrientationDeterminant(
                    index.Segment(on).A, index.Segment(on).B, p)) < near * lengths[on] &&
                at > -near && at < lengths[on] + near))
            continue;
          touch = true;
          if (InShared(on, at)) meetings.push_back({on, at, VertexAt(of, end), p});
        }
      }
      _touchesItself = _touchesItself || (touch && !Neighbours(_s, _t));
      const IndexedSegment& s = index.Segment(_s);
      const IndexedSegment& t = index.Segment(_t);
      TGIS_Point p;
      if (!touch &&
          GisSegmentIntersection({s.A.X, s.A.Y, s.B.X, s.B.Y}, {t.A.X, t.A.Y, t.B.X, t.B.Y}, p))
        for (std::size_t on : {_s, _t})
          if (const double at = AlongOf(on, p); InShared(on, at))
            meetings.push_back({on, at, nullptr, p});
      return meetings.size() <= most;
    });
    if (!bounded || meetings.empty()) return bounded;
    std::sort(meetings.begin(), meetings.end(),
              [](const Cut& _x, const Cut& _y) { return _x.Edge < _y.Edge; });
    const auto meetingsOn = [&](std::size_t _edge) {
      return std::equal_range(meetings.begin(), meetings.end(), Cut{_edge, 0, nullptr, {}},
                              [](const Cut& _x, const Cut& _y) { return _x.Edge < _y.Edge; });
    };
    std::vector<bool> met(edges.size(), false);
    for (const Cut& meeting : meetings) met[meeting.Edge] = true;
    // The edges running along a cut edge, of either line, are cut at the same places.
    bounded = index.ForEachPair(near, [&](std::size_t _s, std::size_t _t) {
      if (!met[_s] && !met[_t]) return true;
      for (const auto& [from, to] : {std::pair{_s, _t}, std::pair{_t, _s}}) {
        const auto [first, last] = meetingsOn(from);
        if (first == last || !AlongEnds(from, to)) continue;
        for (auto m = first; m != last; ++m)
          if (const double at = AlongOf(to, m->At); Inside(to, at))
            cuts.push_back({to, at, m->Source, m->At});
      }
      return cuts.size() + meetings.size() <= most;
    });
    cuts.insert(cuts.end(), meetings.begin(), meetings.end());
    return bounded;
  }

  // Places the cuts found; false when there were none.
  bool PlaceCuts() {
    if (cuts.empty()) return false;
    // From the last edge back, so that the places of the edges still to cut stay as they are.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& _x, const Cut& _y) {
      return _x.Edge != _y.Edge ? _x.Edge > _y.Edge : _x.Along < _y.Along;
    });
    for (std::size_t k = 0; k < cuts.size();) {
      const std::size_t edge = cuts[k].Edge;
      const EdgeOf& of = edges[edge];
      int at = of.Index + 1;
      const T_Vertex* start = of.Part->Vertex(of.Index);
      const T_Vertex* end = start->NextVertex;
      TGIS_Point placed = start->WorkPoint2;
      for (; k < cuts.size() && cuts[k].Edge == edge; ++k) {
        const T_Vertex* source = cuts[k].Source;
        const TGIS_Point work = source ? source->WorkPoint2 : cuts[k].At;
        if (GisPointDistance(work, placed) < near) continue;
        // A corner placed on the edge keeps its own Z and M; a point of the edge alone takes
        // them interpolated along it.
        auto vertex = T_Vertex::At(source ? source->NativePoint3 : MeasuresAlong(start, end, work),
                                   of.Contour);
        vertex->WorkPoint2 = work;
        vertex->WorkPoint3 = {work.X, work.Y, vertex->NativePoint3.Z, vertex->NativePoint3.M};
        placed = work;
        of.Part->InsertVertex(at++, std::move(vertex));
      }
    }
    return true;
  }

 private:
  const T_Vertex* VertexAt(std::size_t _edge, int _end) const {
    return edges[_edge].Part->Vertex(edges[_edge].Index + _end);
  }
  // The distance from the start of edge `_s` to the foot of `_p` on its line.
  double AlongOf(std::size_t _s, const TGIS_Point& _p) const {
    const TGIS_Point a = index.Segment(_s).A, b = index.Segment(_s).B;
    return ((_p.X - a.X) * (b.X - a.X) + (_p.Y - a.Y) * (b.Y - a.Y)) / lengths[_s];
  }
  bool Inside(std::size_t _s, double _at) const { return _at > near && _at < lengths[_s] - near; }
  bool Neighbours(std::size_t _s, std::size_t _t) const {
    return edges[_s].Part == edges[_t].Part &&
           (edges[_t].Index == edges[_s].Index + 1 || edges[_s].Index == edges[_t].Index + 1);
  }
  // Where the ends of edge `_t` lie along edge `_s`, when `_t` runs along `_s` for more than a
  // touch.
  std::optional<std::array<double, 2>> AlongEnds(std::size_t _s, std::size_t _t) const {
    const TGIS_Point a = index.Segment(_s).A, b = index.Segment(_s).B;
    const double length = lengths[_s];
    if (!(length > 0)) return std::nullopt;
    const double reach = near * length;
    const TGIS_Point c = index.Segment(_t).A, d = index.Segment(_t).B;
    if (!(std::abs(foundation::OrientationDeterminant(a, b, c)) < reach &&
          std::abs(foundation::OrientationDeterminant(a, b, d)) < reach))
      return std::nullopt;
    const std::array<double, 2> at{AlongOf(_s, c), AlongOf(_s, d)};
    if (!(std::min(std::max(at[0], at[1]), length) - std::max(std::min(at[0], at[1]), 0.0) > near))
      return std::nullopt;
    return at;
  }
  // Whether edges `_s` and `_t` run along each other; the ends of `_t` inside `_s` are cuts.
  bool CutsOf(std::size_t _s, std::size_t _t) {
    const std::optional<std::array<double, 2>> at = AlongEnds(_s, _t);
    if (!at) return false;
    for (int end : {0, 1})
      if (Inside(_s, (*at)[end])) cuts.push_back({_s, (*at)[end], VertexAt(_t, end), {}});
    if (edges[_s].Contour != edges[_t].Contour)
      stretches.push_back({_s, std::max(std::min((*at)[0], (*at)[1]), 0.0),
                           std::min(std::max((*at)[0], (*at)[1]), lengths[_s])});
    return true;
  }
  // Whether the place `_at` inside edge `_on` lies where an edge of the other line runs along.
  bool InShared(std::size_t _on, double _at) const {
    if (!shares[_on] || !Inside(_on, _at)) return false;
    auto it = std::lower_bound(stretches.begin(), stretches.end(), _on,
                               [](const Stretch& _x, std::size_t _e) { return _x.Edge < _e; });
    for (; it != stretches.end() && it->Edge == _on; ++it)
      if (_at >= it->From && _at <= it->To) return true;
    return false;
  }

  std::vector<EdgeOf> edges;
  const SegmentIndex index;
  const double near;
  std::vector<double> lengths;
  std::vector<Cut> cuts;
  std::vector<Stretch> stretches;  // by edge once the runs are found
  std::vector<bool> shares;        // whether an edge has a stretch
};

}  // namespace

std::optional<bool> NodeStretchesRunTwice(T_Contour& _a, T_Contour& _b, double _near) {
  std::vector<EdgeOf> edges;
  KeptVector<IndexedSegment> segments;
  AddEdges(_a, edges, segments);
  const std::size_t split = segments.size();
  AddEdges(_b, edges, segments);
  if (segments.size() < 2) return false;
  StretchNoding noding(std::move(edges), std::move(segments), split, _near);
  bool runsOverItself = false;
  bool touchesItself = false;
  if (!noding.FindRunsTwice(runsOverItself) || !noding.FindOwnMeetings(touchesItself))
    return std::nullopt;
  return noding.PlaceCuts() || runsOverItself || touchesItself;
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
