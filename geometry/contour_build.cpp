// Building contours from shapes: rings for closed contours, chains for open ones, each cleaned of
// points that lie closer together than the engine can tell apart.

#include <algorithm>
#include <cmath>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/finite_coordinates.h"
#include "geometry/topology.h"
#include "shapes/shape.h"

namespace {

TGIS_Point Flat(const TGIS_Point3D& _ptg) { return {_ptg.X, _ptg.Y}; }

TGIS_Point3D Shifted(const TGIS_Point3D& _ptg, double _dx, double _dy) {
  return {_ptg.X + _dx, _ptg.Y + _dy, _ptg.Z, _ptg.M};
}

// Whether point `_pos` of the part (`_back`) comes back onto `_before` (the vertex kept before
// `_last`) and the line then goes on along the line through `_before` and `_last`: the spike's tip
// can go without a stretch of the line being lost. A line that turns elsewhere after coming back,
// or ends there (out and back, a closed line), keeps the point: dropping it would move the stretch
// that leaves it, or the line's end. Answers the position of the point the line goes on to, 0
// when the point stays; the points between lie at the tip and go with it.
int SpikeGoesOnAlongItsLine(const TGIS_Shape& _shape, int _part, int _pos, const TGIS_Point& _back,
                            const TGIS_Point& _before, const TGIS_Point& _last, double _g) {
  if (!(GisPointDistance(_back, _before) < _g)) return 0;
  const int n = _shape.GetPartSize(_part);
  for (int pos = _pos + 1; pos < n; ++pos) {
    const TGIS_Point next = Flat(_shape.GetPoint3D(_part, pos));
    if (GisPointDistance(next, _back) < _g) continue;
    const double dx = _last.X - _before.X, dy = _last.Y - _before.Y;
    const double offLine = std::abs(dx * (next.Y - _before.Y) - dy * (next.X - _before.X));
    return offLine < _g * std::hypot(dx, dy) ? pos : 0;
  }
  return 0;
}

// Whether every vertex of the part lies exactly on the line through its first two.
bool OnOneLine(const T_ContourPart& _part) {
  const TGIS_Point& a = _part.Vertex(0)->NativePoint2;
  const TGIS_Point& b = _part.Vertex(1)->NativePoint2;
  for (int k = 2; k < _part.Count(); ++k)
    if (foundation::OrientationIndex(a, b, _part.Vertex(k)->NativePoint2) != 0) return false;
  return true;
}

}  // namespace

void T_Contour::TakeDimension(const TGIS_Shape& _shape) {
  const TGIS_DimensionType dimension = _shape.Dimension();
  hasZ = dimension == gisDimensionXYZ || dimension == gisDimensionXYZM;
  hasM = dimension == gisDimensionXYM || dimension == gisDimensionXYZM;
}

void T_Contour::doCreateClosed(TGIS_Shape* _shape, TGIS_Topology& _topology, bool _prepcontour,
                               bool _fixselfcross) {
  bmpGrid.reset();
  bmpScale = {0, 0};
  isClosed = true;
  gridStep = _topology.gridStep;
  gridStep005 = gridStep * 0.05;
  if (!_shape || !geometry::HasComputableCoordinates(*_shape)) return;
  TakeDimension(*_shape);
  const double t = _topology.Tolerance();
  listOfParts.reserve(static_cast<std::size_t>(std::max(_shape->GetNumParts(), 0)));

  for (int index = 0; index < _shape->GetNumParts(); ++index) {
    const int n = _shape->GetPartSize(index);
    if (!(n > 3 || (_topology.forceFix && n > 0))) continue;
    auto part = std::make_unique<T_ContourPart>();
    part->VerticesList.reserve(static_cast<std::size_t>(n));
    TGIS_Point3D base = _shape->GetPoint3D(index, 0);
    part->AppendVertex(T_Vertex::At(base, this), false);
    // The closing point (n - 1) repeats the first and is never read.
    for (int pos = 1; pos <= n - 2; ++pos) {
      base = _shape->GetPoint3D(index, pos);
      const T_Vertex* last = part->VerticesList.back();
      if (GisPointDistance(Flat(base), last->NativePoint2) < t) continue;
      part->AppendVertex(T_Vertex::At(base, this), false);
    }
    while (part->Count() > 1 && GisPointDistance(part->VerticesList.back()->NativePoint2,
                                                 part->Vertex(0)->NativePoint2) < t)
      part->VerticesList.pop_back();
    if (part->Count() < 3) {
      if (!_topology.forceFix) continue;
      // Forced repair keeps the part as a tiny ring near the last point read.
      part->AppendVertex(T_Vertex::At(Shifted(base, t, t), this), false);
      if (part->Count() == 2) part->AppendVertex(T_Vertex::At(Shifted(base, t, 0), this), false);
      isChanged = true;
    } else if (!_topology.forceFix && OnOneLine(*part)) {
      // However it runs along its line, such a ring bounds nothing.
      isChanged = true;
      continue;
    }
    part->Relink(true);
    part->RecomputeExtent();
    part->SetSignedArea2();
    part->ParentPart = nullptr;
    part->PartNumber = PartsCount();
    part->ShapePart = index;
    AddPart(std::move(part));
  }
  if (PartsCount() == 0) return;
  SetPart(0);
  RecomputeExtent();

  if (!_shape->IsFixed() || _fixselfcross || _topology.ForceShapeFixing()) {
    // The region of rings that cross themselves comes oriented and nested. The shape stays
    // unmarked: a repair into a copy leaves its rings as typed, and only a shape written from a
    // contour has them oriented.
    if (!_fixselfcross || !RepairSelfCrossings()) OrientParts(_topology, _fixselfcross);
  }
  if (!isChanged)
    isChanged = std::any_of(listOfParts.begin(), listOfParts.end(),
                            [](const T_ContourPart* part) { return part->PartChanged; });
  if (_prepcontour) PrepareGrid(_shape);
  if (_topology.ForceShapeFixing() || _fixselfcross) {
    std::stable_sort(listOfParts.begin(), listOfParts.end(), ComparePartNumbers);
    SetPart(0);
    GroupHoles();
  }
  // A repair also parts the pieces of an interior that rings touching in a loop cut apart.
  if (_fixselfcross && !repairAborted && SplitDisconnectedInteriors()) {
    OrientAndGroup(_topology);
    isChanged = true;
  }
  if (repairAborted) _topology.SpendBudget();
}

void T_Contour::doCreateOpened(TGIS_Shape* _shape, TGIS_Topology& _topology, bool _prepcontour,
                               bool _fixselfcross) {
  bmpGrid.reset();
  bmpScale = {0, 0};
  isClosed = false;
  gridStep = _topology.gridStep;
  gridStep005 = _topology.gridStep * 0.05;
  if (!_shape || !geometry::HasComputableCoordinates(*_shape)) return;
  TakeDimension(*_shape);
  if (_prepcontour) PrepareGrid(_shape);
  const double g = _topology.gridStep09;
  const double t = _topology.Tolerance();

  for (int index = 0; index < _shape->GetNumParts(); ++index) {
    const int n = _shape->GetPartSize(index);
    if (n < 2) continue;
    auto part = std::make_unique<T_ContourPart>();
    part->VerticesList.reserve(static_cast<std::size_t>(n));
    TGIS_Point3D base = _shape->GetPoint3D(index, 0);
    part->AppendVertex(T_Vertex::At(base, this), false);
    for (int pos = 1; pos < n; ++pos) {
      base = _shape->GetPoint3D(index, pos);
      const int kept = part->Count();
      if (GisPointDistance(Flat(base), part->Vertex(kept - 1)->NativePoint2) < g) continue;
      if (kept >= 2) {
        const int next = SpikeGoesOnAlongItsLine(*_shape, index, pos, Flat(base),
                                                 part->Vertex(kept - 2)->NativePoint2,
                                                 part->Vertex(kept - 1)->NativePoint2, g);
        if (next > 0) {
          pos = next - 1;
          continue;
        }
      }
      part->AppendVertex(T_Vertex::At(base, this), false);
    }
    if (part->Count() < 2) {
      if (!_topology.forceFix) continue;
      part->AppendVertex(T_Vertex::At(Shifted(base, t, t), this), false);
      isChanged = true;
    }
    part->RecomputeExtent();
    AddPart(std::move(part));
  }
  if (PartsCount() == 0) return;
  SetPart(0);
  RecomputeExtent();
  if (_fixselfcross) SplitSelfCrossings();
  if (repairAborted) _topology.SpendBudget();
}
