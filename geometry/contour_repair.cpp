// Putting rings into their canonical state: outer rings clockwise, each followed by its holes,
// and no part crossing itself.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/pass_budget.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"
#include "geometry/winding_region.h"

namespace {

// Points met again exactly, by their bits.
struct PointHash {
  std::size_t operator()(const TGIS_Point& _p) const {
    const auto x = std::bit_cast<std::uint64_t>(_p.X);
    const auto y = std::bit_cast<std::uint64_t>(_p.Y);
    return std::hash<std::uint64_t>{}(x ^ (y * 0x9e3779b97f4a7c15ULL));
  }
};
struct PointsEqual {
  bool operator()(const TGIS_Point& _a, const TGIS_Point& _b) const {
    return _a.X == _b.X && _a.Y == _b.Y;
  }
};

// The Z and M of the points a region makes where edges cross: the mean of the values
// interpolated along each edge that runs through the point, as GEOS gives a crossing the mean of
// its two edges'. The edges are indexed on the first question.
class CrossingMeasures {
 public:
  CrossingMeasures(const std::vector<T_ContourPart*>& _parts, double _reach) : reach(_reach) {
    for (const T_ContourPart* part : _parts)
      for (const auto& vertex : part->VerticesList)
        ends.push_back({vertex->NativePoint3, vertex->NextVertex->NativePoint3});
  }

  TGIS_Point3D At(const TGIS_Point& _p) {
    if (!index) {
      geometry::KeptVector<geometry::IndexedSegment> edges;
      edges.reserve(ends.size());
      for (const auto& [a, b] : ends) edges.push_back({{a.X, a.Y}, {b.X, b.Y}});
      index.emplace(std::move(edges));
    }
    TGIS_Point3D sum{_p.X, _p.Y, 0, 0};
    int count = 0;
    index->ForEachInBox(_p.X - reach, _p.Y - reach, _p.X + reach, _p.Y + reach,
                        [&](std::size_t _k) {
                          const auto& [a, b] = ends[_k];
                          if (GisPointToSegmentDistance({a.X, a.Y}, {b.X, b.Y}, _p) <= reach) {
                            const TGIS_Point3D along = MeasuresAlong(a, b, _p);
                            sum.Z += along.Z;
                            sum.M += along.M;
                            ++count;
                          }
                          return true;
                        });
    if (count > 1) {
      sum.Z /= count;
      sum.M /= count;
    }
    return sum;
  }

 private:
  double reach;
  std::vector<std::pair<TGIS_Point3D, TGIS_Point3D>> ends;
  std::optional<geometry::SegmentIndex> index;
};

}  // namespace

bool SegmentsCross(const T_Vertex* _s, const T_Vertex* _o, TGIS_Point& _p) {
  const TGIS_Point& a = _s->WorkPoint2;
  const TGIS_Point& b = _s->NextVertex->WorkPoint2;
  const TGIS_Point& c = _o->WorkPoint2;
  const TGIS_Point& d = _o->NextVertex->WorkPoint2;
  const double den = (b.X - a.X) * (d.Y - c.Y) - (b.Y - a.Y) * (d.X - c.X);
  if (den == 0) return false;
  const double h = ((a.Y - c.Y) * (d.X - c.X) - (a.X - c.X) * (d.Y - c.Y)) / den;
  if (!(h >= 0 && h <= 1)) return false;
  const double v = ((a.Y - c.Y) * (b.X - a.X) - (a.X - c.X) * (b.Y - a.Y)) / den;
  if (!(v >= 0 && v <= 1)) return false;
  // All but parallel segments (two pieces of one straight edge, cut at rounded crossings) meet
  // by the formula anywhere along their common line, however far apart they lie: the sides of
  // the ends, taken exactly, tell whether they really meet.
  const int cSide = foundation::OrientationIndex(a, b, c);
  const int dSide = foundation::OrientationIndex(a, b, d);
  if (cSide * dSide > 0 || (cSide == 0 && dSide == 0)) return false;
  if (foundation::OrientationIndex(c, d, a) * foundation::OrientationIndex(c, d, b) > 0)
    return false;
  _p = {a.X + h * (b.X - a.X), a.Y + h * (b.Y - a.Y)};
  return true;
}

void T_Contour::GroupHoles() {
  if (PartsCount() <= 1) return;
  // Each outer ring with the holes that follow it, in list order: its own holes, and holes whose
  // parent is not an outer ring here, which stay after the outer ring they followed (so no ring
  // is lost, and rings whose nesting is unknown keep their order).
  // Outer rings are found by their place, not searched for: a repair may leave a hundred
  // thousand rings.
  std::vector<T_ContourPart*> outers;
  std::unordered_map<const T_ContourPart*, std::size_t> outerPlace;
  for (T_ContourPart* part : listOfParts)
    if (part->SignedArea2 < 0) {
      outerPlace.emplace(part, outers.size());
      outers.push_back(part);
    }
  std::vector<std::vector<T_ContourPart*>> holesOf(outers.size());
  std::vector<T_ContourPart*> leading;
  std::size_t lastOuter = outers.size();
  std::size_t outersPassed = 0;
  for (T_ContourPart* part : listOfParts) {
    if (part->SignedArea2 < 0) {
      lastOuter = outersPassed++;
      continue;
    }
    const auto parent = outerPlace.find(part->ParentPart);
    if (parent != outerPlace.end())
      holesOf[parent->second].push_back(part);
    else if (lastOuter < outers.size())
      holesOf[lastOuter].push_back(part);
    else
      leading.push_back(part);
  }
  std::vector<T_ContourPart*> grouped = std::move(leading);
  for (std::size_t i = 0; i < outers.size(); ++i) {
    grouped.push_back(outers[i]);
    grouped.insert(grouped.end(), holesOf[i].begin(), holesOf[i].end());
  }
  listOfParts = std::move(grouped);
  SetPart(0);
}

bool T_Contour::SplitSelfCrossings() {
  // Each cut takes at least one vertex out of its part and adds at most the crossing's two.
  geometry::PassBudget budget(Count(), geometry::PassBudget::MostAfterCrossings(Count(), Count()));
  const auto vertices = [this] { return static_cast<long long>(Count()); };
  bool cut = false;
  for (int k = 0; k < PartsCount(); ++k) {
    // A cut keeps the segments before the crossing's as they were (but for a near-duplicate
    // vertex it may drop beside the crossing), and none of them crossed a later one: the next
    // search of the same part starts just before the crossing's segment.
    const T_ContourPart* searched = nullptr;
    int from = 0;
    while (k < PartsCount() && GetPart(k)->Count() > 3) {
      if (GetPart(k) != searched) {
        searched = GetPart(k);
        from = 0;
      }
      T_Vertex* first = nullptr;
      T_Vertex* second = nullptr;
      if (!FindSelfCrossing(k, from, first, second)) break;
      if (!budget.Take(vertices)) {
        repairAborted = true;
        first->CommonVertex = second->CommonVertex = nullptr;
        return cut;
      }
      CutSelfCrossing(k, first, second);
      cut = true;
    }
  }
  return cut;
}

bool T_Contour::SplitAtRepeatedVertices() {
  bool cut = false;
  // (kept by the thread: every overlay asks this of its answer's rings)
  thread_local std::vector<std::pair<TGIS_Point, int>> places;
  const auto before = [](const std::pair<TGIS_Point, int>& _a, const std::pair<TGIS_Point, int>& _b) {
    return std::tie(_a.first.X, _a.first.Y, _a.second) < std::tie(_b.first.X, _b.first.Y, _b.second);
  };
  for (int k = 0; k < PartsCount(); ++k) {
    // (a ring through a point twice has at least six vertices: two triangles)
    while (k < PartsCount() && GetPart(k)->Count() >= 6) {
      T_ContourPart& part = *GetPart(k);
      places.clear();
      for (int i = 0; i < part.Count(); ++i) places.emplace_back(part.Vertex(i)->WorkPoint2, i);
      std::sort(places.begin(), places.end(), before);
      // The loop that closes first along the ring holds no repeated point of its own.
      int from = -1;
      int to = part.Count();
      for (std::size_t i = 1; i < places.size(); ++i)
        if (GisPointsEqual(places[i].first, places[i - 1].first) && places[i].second < to) {
          from = places[i - 1].second;
          to = places[i].second;
        }
      if (from < 0) break;
      CutSelfCrossing(k, part.Vertex(from), part.Vertex(to));
      cut = true;
    }
  }
  return cut;
}

bool T_Contour::FindSelfCrossing(int _part, int& _from, T_Vertex*& _first, T_Vertex*& _second) {
  T_ContourPart& part = *GetPart(_part);
  const double g = gridStep;
  if (!part.HasRuns()) part.SetExtents(g);
  const int n = part.Count();
  // The last segment worth testing: one whose end vertex is followed by the first vertex (ring)
  // or by the last vertex (chain) has no later segment that is not its neighbour.
  const int stop = isClosed ? n - 2 : n - 3;
  if (stop <= 0) return false;
  const TGIS_Extent& whole = part.RestBox(0);
  const double margin =
      g + 1e-9 * std::max({whole.XMax - whole.XMin, whole.YMax - whole.YMin, std::fabs(whole.XMin),
                           std::fabs(whole.XMax), std::fabs(whole.YMin), std::fabs(whole.YMax)});
  for (int i = std::max(_from - 2, 0); i < stop; ++i) {
    _from = i;
    T_Vertex* s = part.Vertex(i);
    T_Vertex* sNext = s->NextVertex;
    const TGIS_Point& a = s->WorkPoint2;
    const TGIS_Point& b = sNext->WorkPoint2;
    // Segments of a run whose box lies clear of this one's (by more than rounding could bridge)
    // cannot cross it; the suffix boxes only shrink, so skipping them ends the scan where it
    // would have ended.
    const TGIS_Extent reach{std::min(a.X, b.X) - margin, std::min(a.Y, b.Y) - margin,
                            std::max(a.X, b.X) + margin, std::max(a.Y, b.Y) + margin};
    std::size_t run = static_cast<std::size_t>(part.RunOf(i + 2));
    for (int j = i + 2; j < n; ++j) {
      while (j > part.SegmentRuns[run].Last) ++run;
      const TGIS_Extent& rest = part.SegmentRuns[run].Rest;
      if ((a.X < rest.XMin && b.X < rest.XMin) || (a.X > rest.XMax && b.X > rest.XMax) ||
          (a.Y < rest.YMin && b.Y < rest.YMin) || (a.Y > rest.YMax && b.Y > rest.YMax))
        break;
      if (!GisExtentsOverlap(part.SegmentRuns[run].Box, reach)) {
        j = part.SegmentRuns[run].Last;
        continue;
      }
      T_Vertex* o = part.Vertex(j);
      if (o->IsChainEnd()) break;
      if (GisPointsEqual(o->NextVertex->WorkPoint2, a)) continue;
      TGIS_Point x;
      if (!SegmentsCross(s, o, x)) continue;
      const double toStart = GisPointDistance(x, a);
      const double toEnd = GisPointDistance(x, b);
      if (toStart <= toEnd && toStart < g)
        x = a;
      else if (toEnd < toStart && toEnd < g)
        x = b;
      T_Vertex* onS;
      if (GisPointsEqual(x, a)) {
        onS = s;
      } else if (GisPointsEqual(x, b)) {
        onS = sNext;
      } else {
        onS = nullptr;
      }
      T_Vertex* onO;
      if (GisPointsEqual(x, o->WorkPoint2))
        onO = o;
      else if (GisPointsEqual(x, o->NextVertex->WorkPoint2))
        onO = o->NextVertex;
      else
        onO = nullptr;
      if (onS && onS == onO) continue;
      // The crossing keeps the Z and M of a vertex standing there, else takes the mean of the
      // values along its two edges, as GEOS gives them.
      TGIS_Point3D measures{x.X, x.Y, 0, 0};
      if (onS || onO) {
        measures.Z = (onS ? onS : onO)->NativePoint3.Z;
        measures.M = (onS ? onS : onO)->NativePoint3.M;
      } else {
        const TGIS_Point3D alongS = MeasuresAlong(s, sNext, x);
        const TGIS_Point3D alongO = MeasuresAlong(o, o->NextVertex, x);
        measures.Z = (alongS.Z + alongO.Z) / 2;
        measures.M = (alongS.M + alongO.M) / 2;
      }
      const auto crossing = [&](T_Vertex* after) {
        auto vertex = T_Vertex::At(measures, this);
        vertex->IsCrossVertex = true;
        return part.InsertVertex(part.IndexOf(after) + 1, std::move(vertex));
      };
      if (!onS) onS = crossing(s);
      if (!onO) onO = crossing(o);
      onS->IsCrossVertex = onO->IsCrossVertex = true;
      onS->CommonVertex = onO;
      onO->CommonVertex = onS;
      _first = onS;
      _second = onO;
      return true;
    }
  }
  return false;
}

void T_Contour::CutSelfCrossing(int _part, T_Vertex* _first, T_Vertex* _second) {
  T_ContourPart& part = *GetPart(_part);
  isChanged = true;
  int from = part.IndexOf(_first);
  int to = part.IndexOf(_second);
  if (from > to) std::swap(from, to);
  T_Vertex* q = part.Vertex(from);
  T_Vertex* qPartner = part.Vertex(to);
  q->CommonVertex = qPartner->CommonVertex = nullptr;
  q->IsCrossVertex = qPartner->IsCrossVertex = false;

  // The loop from q up to the vertex before its partner becomes a part of its own.
  auto loop = std::make_unique<T_ContourPart>();
  loop->PartNumber = part.PartNumber;
  loop->ShapePart = part.ShapePart;
  const TGIS_Point o = q->NativePoint2;
  double area = 0;
  for (int i = from; i < to; ++i) {
    const TGIS_Point& a = part.Vertex(i)->NativePoint2;
    const TGIS_Point& b = (i + 1 < to ? part.Vertex(i + 1) : q)->NativePoint2;
    area += foundation::OrientationDeterminant(o, a, b);
  }
  part.VerticesList.MoveRangeTo(static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                                loop->VerticesList);
  if (!isClosed) {
    // A chain's loop ends where it starts: at a copy of the crossing vertex.
    auto end = T_Vertex::At(q->NativePoint3, this);
    end->NativePoint2 = q->NativePoint2;
    end->WorkPoint2 = q->WorkPoint2;
    end->WorkPoint3 = q->WorkPoint3;
    loop->VerticesList.push_back(std::move(end));
  }
  loop->Relink(isClosed);
  part.Relink(isClosed);
  loop->RecomputeExtent();
  part.RecomputeExtent();
  part.ClearExtents();

  if (!isClosed) {
    AddPart(std::move(loop));
    return;
  }
  loop->SignedArea2 = area;
  part.SignedArea2 -= area;
  const double g = gridStep;
  // A piece no wider than the step is a collapsed edge; held against the step alone (an area
  // against a length), a real sliver of shapes a millionth of a unit across was lost.
  part.CheckVreticesDist(g);
  part.SetSignedArea2();
  part.RecomputeExtent();
  if (part.IsThinnerThan(g)) {
    RemovePart(_part);
  } else {
    part.SetExtents(g);
  }
  loop->CheckVreticesDist(g);
  loop->SetSignedArea2();
  loop->RecomputeExtent();
  if (!loop->IsThinnerThan(g)) AddPart(std::move(loop));
}

bool T_Contour::RepairSelfCrossings() {
  // Cutting loops out one crossing at a time leaves pieces lying on and across each other, and
  // where stretches of a ring run over each other the cuts lose area; the region of all the
  // edges at once has neither fault. A ring that does not cross itself is left as typed.
  bool crossing = false;
  for (int k = 0; k < PartsCount() && !crossing; ++k) {
    if (GetPart(k)->Count() <= 3) continue;
    int from = 0;
    T_Vertex* first = nullptr;
    T_Vertex* second = nullptr;
    crossing = FindSelfCrossing(k, from, first, second);
  }
  // Rings crossing each other, or lying on each other over a stretch, bound a region only by
  // the same rule: nested as they stand, they would come out lying on each other.
  if (!crossing && PartsCount() > 1)
    crossing = HasClearCrossing(TGIS_Topology::kClearCrossingSteps * gridStep) ||
               RingsShareAStretch(gridStep) || RingsCrossAtAPoint(gridStep);
  if (!crossing) return false;
  ReplaceByOddRegion();
  return true;
}

bool T_Contour::RingsShareAStretch(double _reach) const {
  geometry::KeptVector<geometry::IndexedSegment> edges;
  edges.reserve(static_cast<std::size_t>(Count()));
  std::vector<std::size_t> ringStarts;
  for (const T_ContourPart* part : listOfParts) {
    ringStarts.push_back(edges.size());
    for (const auto& vertex : part->VerticesList) {
      const TGIS_Point& a = vertex->NativePoint2;
      const TGIS_Point& b = vertex->NextVertex->NativePoint2;
      if (a.X != b.X || a.Y != b.Y) edges.push_back({a, b});
    }
  }
  const auto ringOf = [&](std::size_t _edge) {
    return std::upper_bound(ringStarts.begin(), ringStarts.end(), _edge) - ringStarts.begin();
  };
  const geometry::SegmentIndex index(std::move(edges), ringStarts);
  // How far `_t` runs along `_s`: both its ends near the line of `_s`, and the stretch of `_s`
  // they span between them longer than the reach.
  const auto along = [&](const geometry::IndexedSegment& _s, const geometry::IndexedSegment& _t) {
    const double length = GisPointDistance(_s.A, _s.B);
    const double ux = (_s.B.X - _s.A.X) / length;
    const double uy = (_s.B.Y - _s.A.Y) / length;
    const auto across = [&](const TGIS_Point& _p) {
      return std::fabs(ux * (_p.Y - _s.A.Y) - uy * (_p.X - _s.A.X));
    };
    if (!(across(_t.A) <= _reach && across(_t.B) <= _reach)) return false;
    const double from = ux * (_t.A.X - _s.A.X) + uy * (_t.A.Y - _s.A.Y);
    const double to = ux * (_t.B.X - _s.A.X) + uy * (_t.B.Y - _s.A.Y);
    return std::min(std::max(from, to), length) - std::max(std::min(from, to), 0.0) > _reach;
  };
  return !index.ForEachPair(_reach, [&](std::size_t _s, std::size_t _t) {
    return ringOf(_s) == ringOf(_t) || !along(index.Segment(_s), index.Segment(_t));
  });
}

namespace {

// Whether the way from `_at` to `_b` leaves in the direction of the way from `_at` to `_a`.
bool SameWay(const TGIS_Point& _at, const TGIS_Point& _a, const TGIS_Point& _b) {
  return foundation::OrientationIndex(_at, _a, _b) == 0 &&
         (_a.X - _at.X) * (_b.X - _at.X) + (_a.Y - _at.Y) * (_b.Y - _at.Y) > 0;
}

// Whether a path through `_at` from `_a` to `_b` and another from `_c` to `_d` cross there: the
// second leaves on both sides of the first. Paths leaving along each other are left to the test
// of shared stretches.
bool PathsCrossAt(const TGIS_Point& _at, const TGIS_Point& _a, const TGIS_Point& _b,
                  const TGIS_Point& _c, const TGIS_Point& _d) {
  for (const TGIS_Point& way : {_c, _d})
    if (SameWay(_at, _a, way) || SameWay(_at, _b, way)) return false;
  if (SameWay(_at, _c, _d)) return false;
  return foundation::InsideCorner(_a, _at, _b, _c) != foundation::InsideCorner(_a, _at, _b, _d);
}

}  // namespace

bool T_Contour::RingsCrossAtAPoint(double _reach) const {
  geometry::KeptVector<geometry::IndexedSegment> edges;
  edges.reserve(static_cast<std::size_t>(Count()));
  std::vector<const T_Vertex*> starts;
  std::vector<std::size_t> ringStarts;
  for (const T_ContourPart* part : listOfParts) {
    ringStarts.push_back(edges.size());
    for (const auto& vertex : part->VerticesList) {
      const TGIS_Point& a = vertex->NativePoint2;
      const TGIS_Point& b = vertex->NextVertex->NativePoint2;
      if (a.X == b.X && a.Y == b.Y) continue;
      edges.push_back({a, b});
      starts.push_back(vertex);
    }
  }
  const auto ringOf = [&](std::size_t _edge) {
    return std::upper_bound(ringStarts.begin(), ringStarts.end(), _edge) - ringStarts.begin();
  };
  const geometry::SegmentIndex index(std::move(edges), ringStarts);
  // The corner `_v` of one ring lying on edge `_e` of another: the other's path there runs
  // through a corner of its own when one lies within the reach, else along the edge.
  const auto crossAt = [&](const T_Vertex* _v, std::size_t _e) {
    const TGIS_Point& at = _v->NativePoint2;
    const T_Vertex* w = starts[_e];
    if (GisPointToSegmentDistance(w->NativePoint2, w->NextVertex->NativePoint2, at) > _reach)
      return false;
    for (const T_Vertex* corner : {w, static_cast<const T_Vertex*>(w->NextVertex)})
      if (GisPointDistance(corner->NativePoint2, at) <= _reach)
        return PathsCrossAt(at, _v->PrevVertex->NativePoint2, _v->NextVertex->NativePoint2,
                            corner->PrevVertex->NativePoint2, corner->NextVertex->NativePoint2);
    return PathsCrossAt(at, _v->PrevVertex->NativePoint2, _v->NextVertex->NativePoint2,
                        w->NativePoint2, w->NextVertex->NativePoint2);
  };
  return !index.ForEachPair(_reach, [&](std::size_t _s, std::size_t _t) {
    if (ringOf(_s) == ringOf(_t)) return true;
    for (const auto& [vertexEdge, otherEdge] : {std::pair{_s, _t}, std::pair{_t, _s}})
      for (const T_Vertex* v :
           {starts[vertexEdge], static_cast<const T_Vertex*>(starts[vertexEdge]->NextVertex)})
        if (crossAt(v, otherEdge)) return false;
    return true;
  });
}

bool T_Contour::HasClearCrossing(double _margin) const {
  geometry::KeptVector<geometry::IndexedSegment> edges;
  edges.reserve(static_cast<std::size_t>(Count()));
  for (const T_ContourPart* part : listOfParts)
    for (const auto& vertex : part->VerticesList) {
      const TGIS_Point& a = vertex->NativePoint2;
      const TGIS_Point& b = vertex->NextVertex->NativePoint2;
      if (a.X != b.X || a.Y != b.Y) edges.push_back({a, b});
    }
  return geometry::HasClearCrossing(std::move(edges), _margin);
}

bool T_Contour::ReplaceByOddRegion() {
  // As many crossings as a crossing run may make vertices: beyond them the repair is refused,
  // and the rings stay as they are.
  return ReplaceByOddRegion(static_cast<std::size_t>(std::max(
      geometry::PassBudget::kMostVertices,
      geometry::PassBudget::kPassesPerVertex * static_cast<long long>(Count()))));
}

bool T_Contour::ReplaceByOddRegion(std::size_t _mostPairs) {
  std::vector<std::vector<TGIS_Point>> rings;
  rings.reserve(listOfParts.size());
  // Where the region's boundary runs through a typed vertex it keeps that vertex's Z and M.
  std::unordered_map<TGIS_Point, TGIS_Point3D, PointHash, PointsEqual> typed;
  for (const T_ContourPart* part : listOfParts) {
    std::vector<TGIS_Point>& ring = rings.emplace_back();
    ring.reserve(part->VerticesList.size());
    for (const auto& vertex : part->VerticesList) {
      ring.push_back(vertex->NativePoint2);
      // (a crossing point the search just added takes no typed vertex's place)
      if (vertex->IsCrossVertex)
        typed.try_emplace(vertex->NativePoint2, vertex->NativePoint3);
      else
        typed.insert_or_assign(vertex->NativePoint2, vertex->NativePoint3);
    }
  }
  const std::optional<std::vector<std::vector<TGIS_Point>>> region =
      geometry::WindingRegion(rings, geometry::WindingRule::kOdd, _mostPairs);
  if (!region) {
    repairAborted = true;
    return false;
  }
  std::optional<CrossingMeasures> crossings;
  if (hasZ || hasM) crossings.emplace(listOfParts, std::max(gridStep, 0.0));
  Clear();
  const double g = gridStep;
  std::vector<TGIS_Point3D> points;
  if (use == Use::WriteBack) {
    std::size_t total = 0;
    for (const std::vector<TGIS_Point>& ring : *region) total += ring.size();
    regionPoints.reserve(total);
    regionRingEnds.reserve(region->size());
  }
  // The region's rings come nested: each outer ring followed by its holes.
  T_ContourPart* outer = nullptr;
  for (const std::vector<TGIS_Point>& ring : *region) {
    points.clear();
    for (const TGIS_Point& p : ring) {
      const auto found = typed.find(p);
      if (found != typed.end())
        points.push_back(found->second);
      else
        points.push_back(crossings ? crossings->At(p) : TGIS_Point3D{p.X, p.Y, 0, 0});
    }
    const double area = foundation::RingSignedArea2(points.size(), [&](std::size_t _i) {
      return TGIS_Point{points[_i].X, points[_i].Y};
    });
    if (std::fabs(area) <= g) {
      if (area < 0) outer = nullptr;
      continue;
    }
    if (use == Use::WriteBack) {
      regionPoints.insert(regionPoints.end(), points.begin(), points.end());
      regionRingEnds.push_back(regionPoints.size());
      continue;
    }
    auto part = std::make_unique<T_ContourPart>();
    part->VerticesList.reserve(points.size());
    for (const TGIS_Point3D& p : points) part->AppendVertex(T_Vertex::At(p, this), false);
    part->Relink(true);
    part->SignedArea2 = area;
    part->RecomputeExtent();
    part->PartNumber = PartsCount();
    if (part->SignedArea2 < 0)
      outer = part.get();
    else
      part->ParentPart = outer;
    AddPart(std::move(part));
  }
  isChanged = true;
  SetPart(0);
  RecomputeExtent();
  return true;
}
