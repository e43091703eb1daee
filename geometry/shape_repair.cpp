// Repair of lines and polygons from their contours, the check whether a repair would change
// anything, and the nesting status of a polygon's rings.

#include <memory>
#include <optional>
#include <vector>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"

namespace {

// Holds a shape at the projection lock level, so that its points read as stored, and gives it
// its own level back however the scope is left.
class StoredLevel {
 public:
  explicit StoredLevel(TGIS_Shape& _shape) : shape(_shape), level(_shape.LockLevel()) {
    shape.Lock(gisLockProjection);
  }
  ~StoredLevel() {
    shape.Unlock();
    if (level != gisLockNone) shape.Lock(level);
  }
  StoredLevel(const StoredLevel&) = delete;
  StoredLevel& operator=(const StoredLevel&) = delete;

 private:
  TGIS_Shape& shape;
  TGIS_Lock level;
};

// The engine's operands and forced-fixing flag for the length of one repair.
class RepairScope {
 public:
  RepairScope(TGIS_Topology& _engine, TGIS_Shape* _shp, bool _forceFix)
      : engine(_engine), saved1(_engine.pshape1), saved2(_engine.pshape2) {
    engine.pshape1 = _shp;
    engine.pshape2 = nullptr;
    engine.forceFix = _forceFix;
  }
  ~RepairScope() {
    engine.pshape1 = saved1;
    engine.pshape2 = saved2;
    engine.forceFix = false;
  }
  RepairScope(const RepairScope&) = delete;
  RepairScope& operator=(const RepairScope&) = delete;

 private:
  TGIS_Topology& engine;
  TGIS_Shape* saved1;
  TGIS_Shape* saved2;
};

// ForceShapeFixing in force for the length of a scope.
class ForcedFixing {
 public:
  explicit ForcedFixing(TGIS_Topology& _engine)
      : engine(_engine), saved(_engine.ForceShapeFixing()) {
    engine.SetForceShapeFixing(true);
  }
  ~ForcedFixing() { engine.SetForceShapeFixing(saved); }
  ForcedFixing(const ForcedFixing&) = delete;
  ForcedFixing& operator=(const ForcedFixing&) = delete;

 private:
  TGIS_Topology& engine;
  bool saved;
};

bool IsLineOrPolygon(const TGIS_Shape& _shp) {
  return _shp.ShapeType() == gisShapeTypeArc || _shp.ShapeType() == gisShapeTypePolygon;
}

// Whether the contour differs from the shape it was built from.
bool ContourDiffers(const T_Contour& _contour, const TGIS_Shape& _shp) {
  if (_contour.isChanged) return true;
  const bool polygon = _shp.ShapeType() == gisShapeTypePolygon;
  int points = 0;
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    const T_ContourPart* part = _contour.GetPart(p);
    if (part->PartChanged) return true;
    points += part->Count() + (polygon ? 1 : 0);
  }
  return points != _shp.GetNumPoints() || _contour.PartsCount() != _shp.GetNumParts();
}

std::unique_ptr<TGIS_Shape> NewShapeLike(const TGIS_Shape& _shp) {
  if (_shp.ShapeType() == gisShapeTypePolygon)
    return std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0,
                                               _shp.Layer(), _shp.Dimension());
  return std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0, _shp.Layer(),
                                         _shp.Dimension());
}

// The repair behind FixShape and FixShapeEx: into `_copy` when one is asked for, else in place.
void Repair(TGIS_Topology& _engine, TGIS_Shape* _shp, bool _forceFix, bool& _wasfixed,
            std::unique_ptr<TGIS_Shape>* _copy) {
  _wasfixed = false;
  _engine.abortReason = gisTopologyAbortNone;
  if (!_shp) return;
  const StoredLevel stored(*_shp);
  if (!IsLineOrPolygon(*_shp)) {
    if (_copy) *_copy = _shp->CreateCopy();
    return;
  }
  if (!_copy && _shp->IsMapped())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_NOEDITABLE), "", 0);
  const RepairScope scope(_engine, _shp, _forceFix);
  // A shape whose extent is not finite has no contour to repair from: it stays as it is.
  if (!_engine.PrepareTolerance()) {
    if (_copy) *_copy = _shp->CreateCopy();
    return;
  }
  const bool polygon = _shp->ShapeType() == gisShapeTypePolygon;
  const T_Contour contour(!polygon, _shp, _engine, false, true, T_Contour::Use::WriteBack);
  // A repair cut short by its budget is no repair: the shape stays as it is, the copy is none.
  if (_engine.AbortReason() != gisTopologyAbortNone) return;
  _wasfixed = ContourDiffers(contour, *_shp);
  if (_copy) {
    std::unique_ptr<TGIS_Shape> result = NewShapeLike(*_shp);
    result->Lock(gisLockProjection);
    contour.Write2Shape(result.get());
    result->Unlock();
    *_copy = std::move(result);
    return;
  }
  contour.Write2Shape(_shp);
}

}  // namespace

TGIS_Shape* TGIS_Topology::FixShape(TGIS_Shape* _shp) {
  bool wasfixed = false;
  return FixShapeEx(_shp, wasfixed);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::FixShapeCopy(TGIS_Shape* _shp) {
  bool wasfixed = false;
  return FixShapeExCopy(_shp, wasfixed);
}

TGIS_Shape* TGIS_Topology::FixShapeEx(TGIS_Shape* _shp, bool& _wasfixed, bool _forceFix) {
  Repair(*this, _shp, _forceFix, _wasfixed, nullptr);
  return _shp;
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::FixShapeExCopy(TGIS_Shape* _shp, bool& _wasfixed,
                                                          bool _forceFix) {
  std::unique_ptr<TGIS_Shape> copy;
  Repair(*this, _shp, _forceFix, _wasfixed, &copy);
  return copy;
}

bool TGIS_Topology::CheckShape(TGIS_Shape* _shp) {
  bool wasfixed = false;
  FixShapeExCopy(_shp, wasfixed);
  return !wasfixed;
}

bool TGIS_Topology::FindEdgesCrossing(TGIS_Shape* _shp, TGIS_Point& _at) {
  if (!_shp || _shp->ShapeType() != gisShapeTypePolygon) return false;
  const StoredLevel stored(*_shp);
  const RepairScope scope(*this, _shp, false);
  if (!PrepareTolerance()) return false;
  geometry::KeptVector<geometry::IndexedSegment> edges;
  // Sized once: growing it step by step copies the edges and touches fresh pages each time,
  // which costs a one-shot check more than the search itself.
  edges.reserve(static_cast<std::size_t>(_shp->GetNumPoints()));
  for (int p = 0; p < _shp->GetNumParts(); ++p) {
    const int count = _shp->GetPartSize(p);
    for (int i = 0; i < count; ++i) {
      const TGIS_Point a = _shp->GetPoint(p, i);
      const TGIS_Point b = _shp->GetPoint(p, i + 1 < count ? i + 1 : 0);
      if (a.X != b.X || a.Y != b.Y) edges.push_back({a, b});
    }
  }
  const std::optional<TGIS_Point> crossing = geometry::FindClearCrossing(
      geometry::SegmentIndex(std::move(edges)), kClearCrossingSteps * gridStep);
  if (crossing) _at = *crossing;
  return crossing.has_value();
}

int TGIS_Topology::PartStatus(TGIS_Shape* _shp, int _part, int& _parentPart) {
  _parentPart = -1;
  if (!_shp || _shp->ShapeType() != gisShapeTypePolygon) return 0;
  const StoredLevel stored(*_shp);
  if (!contour1 || pshape1 != _shp) {
    RelatePrepare(_shp);
    pshape1 = _shp;
    pshape2 = nullptr;
    PrepareTolerance();
    const ForcedFixing forced(*this);
    contour1 = std::make_unique<T_Contour>(false, _shp, *this);
  }
  if (_part < 0 || _part >= _shp->GetNumParts()) return 0;
  // Grouping puts holes after their outer rings, and degenerate rings are not in the contour:
  // the ring is looked up by the shape's part it was read from.
  const T_ContourPart* part = nullptr;
  for (int p = 0; p < contour1->PartsCount() && !part; ++p)
    if (contour1->GetPart(p)->ShapePart == _part) part = contour1->GetPart(p);
  if (!part || !part->ParentPart) return 0;
  _parentPart = part->ParentPart->ShapePart;
  return part->SignedArea2 < 0 ? 1 : -1;
}
