// Spatial relations: ordering of the operands (with the pattern transposed when they swap), the
// coordinates they are compared in, the contours of a call and the preparation that keeps one
// operand's contour across calls. The evaluators of each pair of kinds decide the cells.

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "crs/coordinate_system.h"
#include "geometry/topology.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_layer.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

bool Relatable(const TGIS_Shape* _shape) {
  return _shape && _shape->ShapeType() != gisShapeTypeUnknown &&
         _shape->ShapeType() != gisShapeTypeDeleted;
}

bool IsPointKind(TGIS_ShapeType _type) {
  return _type == gisShapeTypePoint || _type == gisShapeTypeMultiPoint;
}

// Shapes of one layer, or of layers in one coordinate system, are compared as stored; others as
// they reach the viewer.
bool CompareStored(const TGIS_Shape& _a, const TGIS_Shape& _b) {
  const shapes::ShapeLayer* la = _a.Layer();
  const shapes::ShapeLayer* lb = _b.Layer();
  if (la == lb) return true;
  if (!la || !lb || !la->CS() || !lb->CS()) return false;
  return la->CS()->EPSG() == lb->CS()->EPSG();
}

// Whether the contour has nothing to relate: no vertex, or only rings without area (their
// twice-area within a grid step of their box's sides), which the builder keeps.
bool IsDegenerate(const T_Contour& _contour, double _gridStep) {
  if (!_contour.isClosed) return _contour.Count() == 0;
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    if (!_contour.GetPart(p)->IsThinnerThan(_gridStep)) return false;
  }
  return true;
}

bool HasNoPoints(const TGIS_Shape& _shape) {
  return _shape.IsEmpty() || _shape.GetNumPoints() == 0;
}

// How a shape without length or area meets itself, taken from its kind as GEOS takes it: a
// collapsed polygon keeps an interior of two dimensions and an outline of one, lines whose every
// part ends where it starts keep their one-dimensional interior and no boundary.
std::array<geometry::RelateCell, 9> NominalSelfCells(const TGIS_Shape& _shape) {
  std::array<geometry::RelateCell, 9> cells{};
  const bool polygon = _shape.ShapeType() == gisShapeTypePolygon;
  cells[geometry::kII] = geometry::Cell(true, polygon ? geometry::kDim2 : geometry::kDim1);
  if (polygon) cells[geometry::kBB] = geometry::Cell(true, geometry::kDim1);
  return cells;
}

}  // namespace

std::string TGIS_Topology::TransposePattern(const std::string& _de9im) {
  std::string cells = _de9im.substr(0, 9);
  cells.resize(9, '*');
  std::string result(9, '*');
  for (int k = 0; k < 9; ++k)
    result[static_cast<std::size_t>(k)] = cells[static_cast<std::size_t>(k % 3 * 3 + k / 3)];
  const std::size_t last = result.find_last_not_of('*');
  result.resize(last == std::string::npos ? 0 : last + 1);
  return result;
}

void TGIS_Topology::RelatePrepare(TGIS_Shape* _shp) {
  contour1.reset();
  contour2.reset();
  pcontourPrepared.reset();
  pshapePrepared = _shp;
}

bool TGIS_Topology::Relate(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im) {
  abortReason = gisTopologyAbortNone;
  if (!Relatable(_shpA) || !Relatable(_shpB)) return false;
  if (_de9im.empty()) return true;
  std::string pattern = _de9im;
  if (_shpB->ShapeType() < _shpA->ShapeType()) {
    if (_de9im != smatrixPrepared) {
      smatrixPrepared = _de9im;
      smatrixPreparedInv = TransposePattern(_de9im);
    }
    pattern = smatrixPreparedInv;
    std::swap(_shpA, _shpB);
  }
  pshape1 = _shpA;
  pshape2 = _shpB;
  std::optional<TGIS_Shape::LockSwitch> storedA;
  std::optional<TGIS_Shape::LockSwitch> storedB;
  if (CompareStored(*_shpA, *_shpB)) {
    storedA.emplace(*_shpA, gisLockProjection);
    storedB.emplace(*_shpB, gisLockProjection);
  }
  return RelateDispatch(_shpA, _shpB, pattern);
}

bool TGIS_Topology::RelateCells(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                std::array<geometry::RelateCell, 9>& _cells) {
  if (!Relatable(_shpA) || !Relatable(_shpB)) return false;
  std::array<geometry::RelateCell, 9> cells;
  struct Collect {
    TGIS_Topology& engine;
    ~Collect() { engine.relateCells = nullptr; }
  } collect{*this};
  relateCells = &cells;
  relateCellsFilled = false;
  // Any pattern that asks nothing runs the evaluator to its end.
  Relate(_shpA, _shpB, "*********");
  if (!relateCellsFilled) return false;
  // Relate takes the lower kind first; the cells then stand transposed.
  const bool swapped = _shpB->ShapeType() < _shpA->ShapeType();
  for (std::size_t k = 0; k < 9; ++k) _cells[k] = cells[swapped ? k % 3 * 3 + k / 3 : k];
  return true;
}

bool TGIS_Topology::RelateDispatch(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                   const std::string& _de9im) {
  const TGIS_ShapeType second = _shpB->ShapeType();
  const TGIS_ShapeType first = _shpA->ShapeType();
  if (IsPointKind(second)) return RelatePoints(_shpA, _shpB, _de9im);
  if (second != gisShapeTypeArc && second != gisShapeTypePolygon) return false;
  if (HasNoPoints(*_shpA) || HasNoPoints(*_shpB)) return RelateWithEmpty(_shpA, _shpB, _de9im);

  // The contours of the call go, whatever happens, and a failure while they are built or
  // classified answers false.
  struct Release {
    TGIS_Topology& engine;
    ~Release() { engine.ReleaseRelateContours(); }
  } release{*this};
  try {
    const bool reusesPrepared =
        pcontourPrepared && (_shpA == pshapePrepared || _shpB == pshapePrepared);
    if (!reusesPrepared && !PrepareTolerance()) return false;
    if (second == gisShapeTypeArc) {
      if (IsPointKind(first)) return RelatePointsArc(_shpA, _shpB, _de9im);
      return RelateArcArc(_shpA, _shpB, _de9im);
    }
    if (IsPointKind(first)) return RelatePointsPolygon(_shpA, _shpB, _de9im);
    if (first == gisShapeTypeArc) return RelateArcPolygon(_shpA, _shpB, _de9im);
    return RelatePolygonPolygon(_shpA, _shpB, _de9im);
  } catch (const std::exception&) {
    return false;
  }
}

bool TGIS_Topology::RelateWithEmpty(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                    const std::string& _de9im) {
  // A shape without points has no interior and no boundary: only its exterior meets anything,
  // and that is everywhere, so it meets the other's interior and boundary just as the other's
  // own interior and boundary meet each other (cells II and BB of the other against itself).
  const bool emptyA = HasNoPoints(*_shpA);
  TGIS_Shape* other = emptyA ? _shpB : _shpA;
  std::array<geometry::RelateCell, 9> self{};
  if (!HasNoPoints(*other)) {
    TGIS_Topology engine;
    if (!engine.RelateCells(other, other, self)) self = NominalSelfCells(*other);
  }
  return CellsHold(_de9im, [&](int _cell) -> geometry::RelateCell {
    if (_cell == geometry::kEE) return geometry::Cell(true, geometry::kDim2);
    const int row = _cell / 3;
    const int column = _cell % 3;
    const int part = emptyA ? (row == 2 ? column : -1) : (column == 2 ? row : -1);
    if (part < 0) return geometry::Cell(false);
    return self[static_cast<std::size_t>(part * 4)];
  });
}

bool TGIS_Topology::RelateContour(TGIS_Shape* _shape, bool _open, bool _first,
                                  std::string& _de9im) {
  std::unique_ptr<T_Contour>& slot = _first ? contour1 : contour2;
  const std::unique_ptr<T_Contour>& other = _first ? contour2 : contour1;
  // A shape related to itself keeps the prepared contour on one side only.
  const bool prepared = _shape == pshapePrepared && !(other && other->Persistent());
  if (prepared && pcontourPrepared) {
    slot = std::move(pcontourPrepared);
    return true;
  }
  auto contour = std::make_unique<T_Contour>(_open, _shape, *this, prepared);
  ++relateContoursBuilt;
  if (IsDegenerate(*contour, gridStep)) {
    if (relateCells) return false;
    // No length or no area: the shape has no interior, so its row (or column) may ask only for
    // empty cells, and a tiny figure stands in for it.
    const bool masked = _first ? MaskFirstRow(_de9im) : MaskFirstColumn(_de9im);
    if (!masked) {
      if (prepared) pshapePrepared = nullptr;
      return false;
    }
    std::unique_ptr<TGIS_Shape> tiny;
    if (_open)
      tiny = MakeTinyArc(*_shape);
    else
      tiny = MakeTinyPolygon(*_shape);
    if (!tiny) return false;
    contour = std::make_unique<T_Contour>(_open, tiny.get(), *this, false);
    ++relateContoursBuilt;
    if (IsDegenerate(*contour, gridStep) && !_open) {
      // The stand-in built along a horizontal first side is flat too: build it around the
      // first point alone.
      TGIS_ShapePoint start;
      start.AddPoint(_shape->GetPoint(0, 0));
      tiny = MakeTinyPolygon(start);
      contour = std::make_unique<T_Contour>(_open, tiny.get(), *this, false);
      ++relateContoursBuilt;
    }
    if (IsDegenerate(*contour, gridStep)) return false;
  }
  contour->SetPersistent(prepared);
  slot = std::move(contour);
  return true;
}

void TGIS_Topology::ReleaseRelateContours() {
  for (std::unique_ptr<T_Contour>* slot : {&contour1, &contour2}) {
    if (*slot && (*slot)->Persistent()) {
      // The other contour goes now: nothing of this call may stay linked to it.
      (*slot)->Reinitialize();
      pcontourPrepared = std::move(*slot);
    }
    slot->reset();
  }
}
