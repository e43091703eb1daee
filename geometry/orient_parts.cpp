// Orientation and nesting of rings. Whether one ring lies inside another, outside it or across
// it is decided by overlaying the two with a temporary engine, so that touching and shared
// boundaries are judged by the same rules as every overlay.

#include <cmath>
#include <utility>

#include "geometry/contour.h"
#include "geometry/topology.h"

namespace {

constexpr double kHalfSqrt2 = 0.7071067811865476;

// How a ring P stands against a larger ring Q.
enum class Nesting { kApart, kInside, kAcross, kAborted };

}  // namespace

void T_Contour::OrientParts(TGIS_Topology& _topology, bool _fix) {
  for (T_ContourPart* part : listOfParts) part->ParentPart = nullptr;
  SortParts(ComparePartAreas);
  if (listOfParts.empty()) return;
  const bool firstReversed = FPartVertices->SignedArea2 > 0;
  if (firstReversed) ReversePart(FPartVertices);
  if (!_fix && !_topology.ForceShapeFixing()) {
    // The other rings turn with the largest, so that holes stay holes.
    if (firstReversed)
      for (std::size_t i = 1; i < listOfParts.size(); ++i) ReversePart(listOfParts[i]);
    return;
  }

  const double tolerance =
      _topology.interTolerance > 0 ? _topology.interTolerance : _topology.Tolerance();
  const double step = tolerance / 2 * kHalfSqrt2;
  // Each restart replaces a ring by smaller pieces; degenerate rings could make that go on,
  // so the restarts are bounded like the crossing passes.
  long long budget = static_cast<long long>(Count()) * TGIS_Topology::kPassesPerVertex +
                     TGIS_Topology::kPassesAllowance;

  // Overlays P with Q (both made clockwise for it). On kAcross, `_outside` and `_overlap` hold
  // the part of P outside Q and the part inside it.
  const auto compare = [&](T_ContourPart* _p, T_ContourPart* _q, std::unique_ptr<T_Contour>& _outside,
                           std::unique_ptr<T_Contour>& _overlap) {
    TGIS_Topology temporary;
    temporary.SetTolerance(tolerance);
    auto c1 = Referring();
    auto c2 = Referring();
    for (T_Contour* c : {c1.get(), c2.get()}) {
      c->isClosed = true;
      c->gridStep = step;
      c->gridStep005 = 0.05 * step;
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
      if (_overlap->PartsCount() == 1 &&
          std::fabs(area - _overlap->GetPart(0)->SignedArea2) <
              std::max(gridStep005, 1e-9 * std::fabs(area))) {
        result = Nesting::kInside;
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

  for (int i = 1; i < PartsCount();) {
    T_ContourPart* p = GetPart(i);
    bool restarted = false;
    for (int j = 0; j < i && !restarted; ++j) {
      T_ContourPart* q = GetPart(j);
      if (!GisExtentsOverlap(p->Extent, q->Extent)) continue;
      T_ContourPart* previous = p->ParentPart;
      p->ParentPart = q;
      const bool qReversed = q->SignedArea2 > 0;
      if (qReversed) ReversePart(q);
      if (p->SignedArea2 > 0) ReversePart(p);
      std::unique_ptr<T_Contour> outside;
      std::unique_ptr<T_Contour> overlap;
      const Nesting nesting = compare(p, q, outside, overlap);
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
        case Nesting::kAcross: {
          if (--budget < 0) {
            repairAborted = true;
            return;
          }
          // P is replaced by its pieces outside Q, and the overlap becomes a hole of Q: the
          // even-odd area stays the same. The pieces are nested from scratch.
          const int number = p->PartNumber;
          RemovePart(i);
          while (outside->PartsCount() > 0) {
            std::unique_ptr<T_ContourPart> piece = outside->RemovePart(0);
            piece->SetOwner(this);
            piece->ParentPart = nullptr;
            piece->PartNumber = number;
            AddPart(std::move(piece));
          }
          while (overlap->PartsCount() > 0) {
            std::unique_ptr<T_ContourPart> piece = overlap->RemovePart(0);
            ReversePart(piece.get());
            piece->SetOwner(this);
            piece->ParentPart = q;
            piece->PartNumber = number;
            AddPart(std::move(piece));
          }
          isChanged = true;
          SortParts(ComparePartAreas);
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
