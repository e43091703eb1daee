// Polygon by polygon: the operands become closed contours, their overlay is put into canonical
// form (outer rings clockwise, each followed by its holes) and written into a new polygon.

#include "geometry/pass_budget.h"
#include "geometry/topology.h"
#include "shapes/shape_polygon.h"

namespace {

// What an operation gives when one operand is the empty set: the other as the repair gives it,
// as any overlay answers for its operands (mended where its rings cross, touch or bound nothing,
// oriented and grouped), or nothing.
std::unique_ptr<TGIS_Shape> WithEmptyOperand(TGIS_Topology& _engine, TGIS_Shape& _a, bool _aEmpty,
                                             TGIS_Shape& _b, bool _bEmpty,
                                             TGIS_TopologyCombineType _op) {
  if (_aEmpty) {
    const bool keepsB = _op == gisTopologyCombineTypeUnion ||
                        _op == gisTopologyCombineTypeSymmetricalDifference;
    return keepsB && !_bEmpty ? _engine.FixShapeCopy(&_b) : nullptr;
  }
  return _op == gisTopologyCombineTypeIntersection ? nullptr : _engine.FixShapeCopy(&_a);
}

// The lock level a result is written at: the operand's coordinates as the engine read them.
TGIS_Lock ResultLock(const TGIS_Shape& _a) {
  return _a.LockLevel() < gisLockProjection ? gisLockExtent : _a.LockLevel();
}

// The contour of an operand. Rings that cross (clearly, past any snapping) are taken as the
// region they bound by the even-odd rule, as the repair makes them: overlaid as they stand,
// every loop of a scribble comes out as a ring to be nested against every other, which took
// minutes; mended first, the overlay meets rings that keep apart. The mended rings may hold at
// most `_room` vertices: each pair of segments the mend cuts at a point puts that point into
// two of them. A mend past its bound ends the overlay as a budget does.
std::unique_ptr<T_Contour> OperandContour(TGIS_Shape* _shape, TGIS_Topology& _engine,
                                          long long _room) {
  auto contour = std::make_unique<T_Contour>(false, _shape, _engine);
  if (!contour->HasClearCrossing(TGIS_Topology::kClearCrossingSteps * contour->gridStep))
    return contour;
  const long long spare = _room - contour->Count();
  if (spare < 0 || !contour->ReplaceByOddRegion(static_cast<std::size_t>(spare / 2)))
    _engine.SpendBudget();
  return contour;
}

// Holds FindCrossings to the room of one overlay's operands while it runs.
class OverlayRoom {
 public:
  OverlayRoom(long long& _room, long long _value) : room(_room), saved(_room) { room = _value; }
  ~OverlayRoom() { room = saved; }
  OverlayRoom(const OverlayRoom&) = delete;
  OverlayRoom& operator=(const OverlayRoom&) = delete;

 private:
  long long& room;
  long long saved;
};

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombinePolygons(TGIS_Shape* _a, TGIS_Shape* _b,
                                                           TGIS_TopologyCombineType _op) {
  if (!_a || !_b) return nullptr;
  doBreak = false;
  pshape1 = _a;
  pshape2 = _b;
  if (!PrepareTolerance()) return nullptr;
  // The work of an overlay follows the vertices its operands come to hold, repaired and
  // crossed: counted before each step, past the room they end it at once.
  const long long room = geometry::PassBudget::MostOverlayVertices(
      static_cast<long long>(_a->GetNumPoints()) + _b->GetNumPoints());
  contour1 = OperandContour(_a, *this, room - _b->GetNumPoints());
  if (!doBreak) contour2 = OperandContour(_b, *this, room - contour1->Count());
  if (!doBreak && contour1->Count() + static_cast<long long>(contour2->Count()) > room)
    SpendBudget();
  if (doBreak) {
    contour1.reset();
    contour2.reset();
    return nullptr;
  }
  // Emptiness is judged over all rings: a first ring too small to use leaves the others.
  const bool aEmpty = contour1->Count() == 0;
  const bool bEmpty = contour2->Count() == 0;
  if (aEmpty || bEmpty) {
    contour1.reset();
    contour2.reset();
    return WithEmptyOperand(*this, *_a, aEmpty, *_b, bEmpty, _op);
  }
  T_Contour& c1 = *contour1;
  T_Contour& c2 = *contour2;
  std::unique_ptr<T_Contour> result;
  {
    const OverlayRoom held(overlayRoom, room);
    result = CombineContours(c1, c2, _op);
  }
  contour1.reset();
  contour2.reset();
  if (!result || doBreak || result->Count() == 0) return nullptr;
  result->OrientAndGroup(*this);
  if (!result->repairAborted && result->SplitDisconnectedInteriors()) result->OrientAndGroup(*this);
  if (result->repairAborted) SpendBudget();
  if (result->repairAborted || result->Count() == 0) return nullptr;
  auto polygon = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                     _a->Layer(), _a->Dimension());
  polygon->Lock(ResultLock(*_a));
  result->Write2Shape(polygon.get());
  polygon->SetIsFixed(true);
  polygon->Unlock();
  return polygon;
}
