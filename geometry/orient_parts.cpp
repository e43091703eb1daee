// Orientation and nesting of rings. Whether one ring lies inside another, outside it or across
// it is decided by overlaying the two with a temporary engine, so that touching and shared
// boundaries are judged by the same rules as every overlay. Rings whose boundaries keep well
// apart need no overlay: a point of each tells what the overlay would, read from edge bands built
// once per ring.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/edge_bands.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"

namespace {

constexpr double kHalfSqrt2 = 0.7071067811865476;

// Restarts of the nesting allowed beyond one per vertex.
constexpr long long kRestartAllowance = 16;

// How a ring P stands against a larger ring Q (kSame: both bound the same area).
enum class Nesting { kApart, kInside, kSame, kAcross, kAborted };

// The bands of each ring, built when the ring is first asked about. An overlay of two rings may
// insert vertices into both and move their work points, so it drops their bands.
class RingBands {
 public:
  const geometry::EdgeBands& Of(const T_ContourPart* _ring) {
    std::unique_ptr<geometry::EdgeBands>& bands = cache[_ring];
    if (!bands) bands = std::make_unique<geometry::EdgeBands>(*_ring);
    return *bands;
  }
  void Drop(const T_ContourPart* _ring) { cache.erase(_ring); }

 private:
  std::unordered_map<const T_ContourPart*, std::unique_ptr<geometry::EdgeBands>> cache;
};

// The larger rings whose boxes meet a ring's box, by their place in the list. An overlay of two
// large rings can leave thousands of small holes, and reading every larger ring's box for each
// of them made the nesting quadratic; so the boxes go into an index (each box as the segment of
// its diagonal), built again after the list changed. A short list is read through.
class LargerRingBoxes {
 public:
  // The places before `_place` whose rings' boxes meet its ring's box, increasing.
  const std::vector<int>& Before(const T_Contour& _rings, int _place) {
    found.clear();
    const T_ContourPart* p = _rings.GetPart(_place);
    if (_place <= kReadThrough) {
      for (int j = 0; j < _place; ++j)
        if (GisExtentsOverlap(p->Extent, _rings.GetPart(j)->Extent)) found.push_back(j);
      return found;
    }
    if (!index) {
      geometry::KeptVector<geometry::IndexedSegment> boxes;
      boxes.reserve(static_cast<std::size_t>(_rings.PartsCount()));
      for (int j = 0; j < _rings.PartsCount(); ++j) {
        const TGIS_Extent& e = _rings.GetPart(j)->Extent;
        boxes.push_back({{e.XMin, e.YMin}, {e.XMax, e.YMax}});
      }
      index = std::make_unique<geometry::SegmentIndex>(std::move(boxes));
    }
    const TGIS_Extent& e = p->Extent;
    index->ForEachInBox(e.XMin, e.YMin, e.XMax, e.YMax, [&](std::size_t _j) {
      const int j = static_cast<int>(_j);
      if (j < _place && GisExtentsOverlap(e, _rings.GetPart(j)->Extent)) found.push_back(j);
      return true;
    });
    std::sort(found.begin(), found.end());
    return found;
  }
  // The list of rings changed.
  void Drop() { index.reset(); }

 private:
  static constexpr int kReadThrough = 64;
  std::unique_ptr<geometry::SegmentIndex> index;
  std::vector<int> found;
};

// How P stands against Q when their boundaries keep more than `_margin` apart: the overlay of the
// two would then find no crossing and move no vertex, so one point of each tells what it would
// tell. kAcross when the boundaries come nearer (the overlay must judge them).
Nesting SeparatedNesting(const T_ContourPart* _p, const T_ContourPart* _q, RingBands& _bands,
                         double _margin) {
  if (_p->Count() < 3 || _q->Count() < 3) return Nesting::kAcross;
  const geometry::EdgeBands& q = _bands.Of(_q);
  for (const auto& vertex : _p->VerticesList)
    if (q.ComesNear(vertex->WorkPoint2, vertex->NextVertex->WorkPoint2, _margin))
      return Nesting::kAcross;
  // A ring that winds around Q (a self-crossing one can, small as its area is) overlaps it.
  if (_bands.Of(_p).CrossingsRightOf(_q->First()->WorkPoint2) % 2 == 1) return Nesting::kAcross;
  return q.CrossingsRightOf(_p->First()->WorkPoint2) % 2 == 1 ? Nesting::kInside : Nesting::kApart;
}

// Whether a point of P lies inside Q, for rings that do not cross: the first vertex of P that
// keeps more than `_margin` from Q's boundary, or else the first such middle of an edge. False
// when P runs all along Q's boundary.
bool RingInside(const T_ContourPart& _p, const geometry::EdgeBands& _q, double _margin) {
  for (const bool middles : {false, true})
    for (const auto& vertex : _p.VerticesList) {
      const TGIS_Point& a = vertex->WorkPoint2;
      const TGIS_Point& b = vertex->NextVertex->WorkPoint2;
      const TGIS_Point at = middles ? TGIS_Point{(a.X + b.X) / 2, (a.Y + b.Y) / 2} : a;
      if (_q.ComesNear(at, at, _margin)) continue;
      return _q.CrossingsRightOf(at) % 2 == 1;
    }
  return false;
}

// Pairs of edges (P's and Q's near P) read at most by TouchingNesting; beyond, the overlay
// judges the two rings.
constexpr std::size_t kMostTouchPairs = 1 << 12;

// Which side of Q's boundary, turning at `_v` from `_a` to `_b`, the point `_x` lies on: 1 on
// the left, -1 on the right, 0 on one of the two edges' lines.
int SideOfCorner(const TGIS_Point& _a, const TGIS_Point& _v, const TGIS_Point& _b,
                 const TGIS_Point& _x) {
  if (foundation::OrientationIndex(_a, _v, _x) == 0 ||
      foundation::OrientationIndex(_v, _b, _x) == 0)
    return 0;
  return foundation::InsideCorner(_a, _v, _b, _x) ? 1 : -1;
}

// Whether the segments keep farther than `_margin` apart: neither crosses the other, and each
// one's ends keep so far from the other.
bool SegmentsApart(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _c,
                   const TGIS_Point& _d, double _margin) {
  if (std::max(_a.X, _b.X) + _margin < std::min(_c.X, _d.X) ||
      std::max(_c.X, _d.X) + _margin < std::min(_a.X, _b.X) ||
      std::max(_a.Y, _b.Y) + _margin < std::min(_c.Y, _d.Y) ||
      std::max(_c.Y, _d.Y) + _margin < std::min(_a.Y, _b.Y))
    return true;
  if (!(GisSegmentToSegmentDistance(_a, _b, _c, _d) > _margin)) return false;
  using foundation::OrientationIndex;
  return OrientationIndex(_a, _b, _c) * OrientationIndex(_a, _b, _d) > 0 ||
         OrientationIndex(_c, _d, _a) * OrientationIndex(_c, _d, _b) > 0;
}

// How P stands against Q when their boundaries come within `_margin` of each other only at
// corners they share, and meet there without crossing (a hole touching its outer ring in a
// point, as overlays leave them): the overlay of the two would find no crossing to make and move
// no vertex, and P's boundary lies on one side of Q's, so a point of P tells what it would tell.
// Only Q's edges near P are read, where the overlay would read all of Q's for every such P.
// kAcross where the rings come near otherwise (the overlay must judge them), or where there are
// too many pairs of edges to read.
Nesting TouchingNesting(const T_ContourPart* _p, const T_ContourPart* _q, RingBands& _bands,
                        double _margin) {
  if (_p->Count() < 3 || _q->Count() < 3) return Nesting::kAcross;
  const TGIS_Extent& box = _p->Extent;
  const TGIS_Extent reach{box.XMin - _margin, box.YMin - _margin, box.XMax + _margin,
                          box.YMax + _margin};
  const geometry::EdgeBands& q = _bands.Of(_q);
  const std::size_t most = kMostTouchPairs / static_cast<std::size_t>(_p->Count());
  std::vector<geometry::IndexedSegment> near;
  const TGIS_Point middle{(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2};
  const bool crowded = q.AnyEdgeNear(
      middle, std::hypot(box.XMax - box.XMin, box.YMax - box.YMin) / 2 + _margin,
      [&](std::size_t, const TGIS_Point& _a, const TGIS_Point& _b) {
        if (GisExtentsOverlap(reach, {std::min(_a.X, _b.X), std::min(_a.Y, _b.Y),
                                      std::max(_a.X, _b.X), std::max(_a.Y, _b.Y)}))
          near.push_back({_a, _b});
        return near.size() > most;
      });
  if (crowded || !std::isfinite(middle.X) || !std::isfinite(middle.Y)) return Nesting::kAcross;
  // An edge across several bands is met in each.
  const auto order = [](const geometry::IndexedSegment& _s, const geometry::IndexedSegment& _t) {
    return std::tie(_s.A.X, _s.A.Y, _s.B.X, _s.B.Y) < std::tie(_t.A.X, _t.A.Y, _t.B.X, _t.B.Y);
  };
  const auto same = [](const geometry::IndexedSegment& _s, const geometry::IndexedSegment& _t) {
    return GisPointsEqual(_s.A, _t.A) && GisPointsEqual(_s.B, _t.B);
  };
  std::sort(near.begin(), near.end(), order);
  near.erase(std::unique(near.begin(), near.end(), same), near.end());
  for (const auto& vertex : _p->VerticesList) {
    const TGIS_Point& a = vertex->WorkPoint2;
    const TGIS_Point& b = vertex->NextVertex->WorkPoint2;
    const TGIS_Point* in = nullptr;
    const TGIS_Point* out = nullptr;
    int ins = 0;
    int outs = 0;
    for (const geometry::IndexedSegment& edge : near) {
      if (GisPointsEqual(edge.B, a)) in = &edge.A, ++ins;
      if (GisPointsEqual(edge.A, a)) out = &edge.B, ++outs;
      if (SegmentsApart(a, b, edge.A, edge.B, _margin)) continue;
      // Edges that come near share one end, and their other ends keep apart.
      const bool fromA = GisPointsEqual(a, edge.A) || GisPointsEqual(a, edge.B);
      const bool fromB = GisPointsEqual(b, edge.A) || GisPointsEqual(b, edge.B);
      if (fromA == fromB) return Nesting::kAcross;
      const TGIS_Point& shared = fromA ? a : b;
      const TGIS_Point& own = fromA ? b : a;
      const TGIS_Point& theirs = GisPointsEqual(shared, edge.A) ? edge.B : edge.A;
      if (GisPointToSegmentDistance(edge.A, edge.B, own) <= _margin ||
          GisPointToSegmentDistance(a, b, theirs) <= _margin)
        return Nesting::kAcross;
    }
    if (ins == 0 && outs == 0) continue;
    // At a shared corner Q passes once, and P comes and goes on the same side of it.
    if (ins != 1 || outs != 1) return Nesting::kAcross;
    const int before = SideOfCorner(*in, a, *out, vertex->PrevVertex->WorkPoint2);
    if (before == 0 || before != SideOfCorner(*in, a, *out, b)) return Nesting::kAcross;
  }
  // A ring that winds around Q (a self-crossing one can) overlaps it: asked at a corner of Q off
  // P's boundary.
  const geometry::EdgeBands& p = _bands.Of(_p);
  for (const auto& vertex : _q->VerticesList) {
    const TGIS_Point& at = vertex->WorkPoint2;
    if (p.ComesNear(at, at, _margin)) continue;
    if (p.CrossingsRightOf(at) % 2 == 1) return Nesting::kAcross;
    break;
  }
  return RingInside(*_p, q, _margin) ? Nesting::kInside : Nesting::kApart;
}

}  // namespace

void T_Contour::OrientByNesting(double _tolerance) {
  // The rings of a shape that needs no repair do not cross, but the shape's own orientation of
  // them is no rule (text and binary geometry orient holes either way): a ring inside an odd
  // number of larger rings is a hole and runs counter-clockwise, the others clockwise. The
  // largest is outermost and clockwise already.
  RingBands bands;
  const double margin = 2 * _tolerance;
  for (std::size_t i = 1; i < listOfParts.size(); ++i) {
    T_ContourPart* p = listOfParts[i];
    int depth = 0;
    for (std::size_t j = 0; j < i; ++j) {
      const T_ContourPart* q = listOfParts[j];
      if (q->Count() < 3 || !GisIsExtentInside(p->Extent, q->Extent)) continue;
      if (RingInside(*p, bands.Of(q), margin)) ++depth;
    }
    if ((p->SignedArea2 > 0) != (depth % 2 == 1)) ReversePart(p);
  }
}

void T_Contour::OrientParts(TGIS_Topology& _topology, bool _fix) {
  for (T_ContourPart* part : listOfParts) part->ParentPart = nullptr;
  SortParts(ComparePartAreas);
  if (listOfParts.empty()) return;
  if (FPartVertices->SignedArea2 > 0) ReversePart(FPartVertices);
  if (!_fix && !_topology.ForceShapeFixing()) {
    OrientByNesting(_topology.Tolerance());
    return;
  }

  const double tolerance =
      _topology.interTolerance > 0 ? _topology.interTolerance : _topology.Tolerance();
  const double step = tolerance / 2 * kHalfSqrt2;
  // Each restart replaces a ring by smaller pieces and rescans every ring after them against
  // all larger ones. Sound rings restart only where two of them overlap partly, which takes
  // vertices of both; self-crossing rings can instead be cut into pieces that overlap each other
  // without end, each restart costing more as the pieces pile up. So the restarts are bounded by
  // the vertices, with a small allowance.
  long long budget = static_cast<long long>(Count()) + kRestartAllowance;
  // So are the pairwise overlays: a sound run compares each pair of rings about once.
  const long long rings = PartsCount();
  long long overlays = 4 * rings * rings + budget;

  // Rings whose boundaries keep this far apart are nested by a point of each.
  const double margin = 2 * tolerance;
  RingBands bands;
  LargerRingBoxes boxes;

  // Overlays P with Q (both made clockwise for it). On kAcross, `_outside` and `_overlap` hold
  // the part of P outside Q and the part inside it.
  const auto overlay = [&](T_ContourPart* _p, T_ContourPart* _q, std::unique_ptr<T_Contour>& _outside,
                           std::unique_ptr<T_Contour>& _overlap) {
    bands.Drop(_p);
    bands.Drop(_q);
    TGIS_Topology temporary;
    temporary.SetTolerance(tolerance);
    auto c1 = Referring();
    auto c2 = Referring();
    for (T_Contour* c : {c1.get(), c2.get()}) {
      c->isClosed = true;
      c->gridStep = step;
      c->gridStep005 = 0.05 * step;
      c->hasZ = hasZ;
      c->hasM = hasM;
    }
    c1->ReferPart(_q);
    c2->ReferPart(_p);
    _q->SetOwner(c1.get());
    _p->SetOwner(c2.get());
    c1->RecomputeExtent();
    c2->RecomputeExtent();
    _overlap = temporary.CombineContours(*c1, *c2, gisTopologyCombineTypeIntersection);
    c1->Reinitialize();
    c2->Reinitialize();
    Nesting result = Nesting::kApart;
    if (temporary.doBreak) {
      result = Nesting::kAborted;
    } else if (_overlap) {
      _p->SetSignedArea2();
      const double area = _p->SignedArea2;
      // Rounding of the two area sums grows with the ring's size, so a containment is also
      // recognised within a relative hair of P's area.
      const double hair = std::max(gridStep005, 1e-9 * std::fabs(area));
      if (_overlap->PartsCount() == 1 &&
          std::fabs(area - _overlap->GetPart(0)->SignedArea2) < hair) {
        // All of P inside Q, and as large as Q: the two rings lie on each other.
        _q->SetSignedArea2();
        result = std::fabs(std::fabs(_q->SignedArea2) - std::fabs(area)) < hair ? Nesting::kSame
                                                                                 : Nesting::kInside;
      } else {
        _outside = temporary.CombineContours(*c2, *_overlap, gisTopologyCombineTypeDifference);
        c2->Reinitialize();
        _overlap->Reinitialize();
        if (temporary.doBreak)
          result = Nesting::kAborted;
        else
          // Nothing of P outside the overlap: P lies inside Q after all.
          result = _outside ? Nesting::kAcross : Nesting::kInside;
      }
    }
    _q->SetOwner(this);
    _p->SetOwner(this);
    return result;
  };
  const auto compare = [&](T_ContourPart* _p, T_ContourPart* _q, std::unique_ptr<T_Contour>& _outside,
                           std::unique_ptr<T_Contour>& _overlap) {
    Nesting nearby = SeparatedNesting(_p, _q, bands, margin);
    if (nearby == Nesting::kAcross) nearby = TouchingNesting(_p, _q, bands, margin);
    switch (nearby) {
      case Nesting::kApart:
        return Nesting::kApart;
      case Nesting::kInside:
        // As the overlay would: its copy of P is P, unless too small to be kept.
        _p->SetSignedArea2();
        if (std::fabs(_p->SignedArea2) > 2 * tolerance) return Nesting::kInside;
        break;
      default:
        break;
    }
    return overlay(_p, _q, _outside, _overlap);
  };

  // What a piece is known to be against rings it (or the ring it came from) was cut against:
  // inside them or apart. Overlaying it with them again could only find slivers and cut anew.
  std::map<const T_ContourPart*, std::vector<std::pair<const T_ContourPart*, Nesting>>> known;
  const auto knownNesting = [&known](const T_ContourPart* _p, const T_ContourPart* _q) {
    const auto entry = known.find(_p);
    if (entry != known.end())
      for (const auto& [q, nesting] : entry->second)
        if (q == _q) return nesting;
    return Nesting::kAcross;
  };

  for (int i = 1; i < PartsCount();) {
    T_ContourPart* p = GetPart(i);
    // Every comparison is made afresh, so that a ring met again after a restart (or a piece
    // that replaced a ring) finds its containers among all larger rings.
    p->ParentPart = nullptr;
    bool restarted = false;
    const std::vector<int>& larger = boxes.Before(*this, i);
    for (std::size_t n = 0; n < larger.size() && !restarted; ++n) {
      T_ContourPart* q = GetPart(larger[n]);
      T_ContourPart* previous = p->ParentPart;
      p->ParentPart = q;
      const bool qReversed = q->SignedArea2 > 0;
      if (qReversed) ReversePart(q);
      if (p->SignedArea2 > 0) ReversePart(p);
      std::unique_ptr<T_Contour> outside;
      std::unique_ptr<T_Contour> overlap;
      Nesting nesting = knownNesting(p, q);
      if (nesting == Nesting::kAcross)
        nesting = --overlays < 0 ? Nesting::kAborted : compare(p, q, outside, overlap);
      if (qReversed) ReversePart(q);
      switch (nesting) {
        case Nesting::kAborted:
          repairAborted = true;
          return;
        case Nesting::kApart:
          p->ParentPart = previous;
          if (previous && previous->SignedArea2 < 0) ReversePart(p);
          break;
        case Nesting::kInside:
          // P runs against Q: a hole of an outer ring or an island of a hole. The last (smallest)
          // container found stays P's parent.
          if (q->SignedArea2 < 0) ReversePart(p);
          break;
        case Nesting::kSame: {
          if (--budget < 0) {
            repairAborted = true;
            return;
          }
          // A ring typed twice (a hole repeated, an island laid exactly into its hole) encloses
          // nothing by the even-odd rule: both go, and the rings after Q are nested again without
          // them.
          for (const T_ContourPart* gone : {p, q}) {
            known.erase(gone);
            for (auto& [piece, relations] : known)
              std::erase_if(relations,
                            [gone](const auto& _relation) { return _relation.first == gone; });
            for (T_ContourPart* part : listOfParts)
              if (part->ParentPart == gone) part->ParentPart = nullptr;
            bands.Drop(gone);
          }
          const int j = larger[n];
          RemovePart(i);
          RemovePart(j);
          isChanged = true;
          i = j;
          boxes.Drop();
          restarted = true;
          break;
        }
        case Nesting::kAcross: {
          if (--budget < 0) {
            repairAborted = true;
            return;
          }
          // P is replaced by its pieces outside Q, and the overlap becomes a hole of Q: the
          // even-odd area stays the same. The pieces are nested from scratch, knowing what P
          // knew and where they lie against Q.
          const int number = p->PartNumber;
          const int shapePart = p->ShapePart;
          std::vector<std::pair<const T_ContourPart*, Nesting>> inherited;
          if (const auto entry = known.find(p); entry != known.end()) {
            inherited = std::move(entry->second);
            known.erase(entry);
          }
          for (T_ContourPart* part : listOfParts)
            if (part->ParentPart == p) part->ParentPart = nullptr;
          for (auto& [piece, relations] : known)
            std::erase_if(relations, [p](const auto& _relation) { return _relation.first == p; });
          bands.Drop(p);
          RemovePart(i);
          std::vector<T_ContourPart*> pieces;
          const auto add = [&](std::unique_ptr<T_ContourPart> _piece, Nesting _against) {
            _piece->SetOwner(this);
            _piece->PartNumber = number;
            _piece->ShapePart = shapePart;
            known[_piece.get()] = inherited;
            known[_piece.get()].emplace_back(q, _against);
            pieces.push_back(_piece.get());
            AddPart(std::move(_piece));
          };
          while (outside->PartsCount() > 0) {
            std::unique_ptr<T_ContourPart> piece = outside->RemovePart(0);
            piece->ParentPart = nullptr;
            add(std::move(piece), Nesting::kApart);
          }
          while (overlap->PartsCount() > 0) {
            std::unique_ptr<T_ContourPart> piece = overlap->RemovePart(0);
            ReversePart(piece.get());
            piece->ParentPart = q;
            add(std::move(piece), Nesting::kInside);
          }
          isChanged = true;
          SortParts(ComparePartAreas);
          // The pieces are smaller than P, so they sort after the rings already settled; should
          // rounding place one earlier, the scan goes back to it.
          for (T_ContourPart* piece : pieces)
            i = std::min(i, static_cast<int>(std::find(listOfParts.begin(), listOfParts.end(),
                                                       piece) -
                                             listOfParts.begin()));
          boxes.Drop();
          restarted = true;
          break;
        }
      }
    }
    if (restarted) continue;
    if (!p->ParentPart && p->SignedArea2 > 0) ReversePart(p);
    ++i;
  }
  RecomputeExtent();
  SetPart(0);
}

void T_Contour::OrientAndGroup(TGIS_Topology& _topology) {
  const bool forced = _topology.ForceShapeFixing();
  _topology.SetForceShapeFixing(true);
  OrientParts(_topology, false);
  GroupHoles();
  _topology.SetForceShapeFixing(forced);
}
