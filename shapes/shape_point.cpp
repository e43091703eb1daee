/*
 * Holds a single point as a record of doubles and offers it through the interface of shapes with
 * parts, ignoring part and position numbers. Writes make sure that a record exists, convert the
 * point to the layer's coordinates and store it; the layer's extent and index follow at once, or
 * at Unlock when a lock is held. Reads decode the record through StoredPoint3D and convert it for
 * the viewer, while the extent and the Z and M minimums use the stored values directly.
 */
#include "shapes/shape_point.h"

#include <cstring>

#include "shapes/geometry_bytes.h"
#include "shapes/geometry_routines.h"
#include "styling/params_marker.h"

using shapes::ReadDouble;
using shapes::WriteDouble;

TGIS_ShapePoint::TGIS_ShapePoint(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                 bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                 TGIS_DimensionType _dim)
    : TGIS_Shape(gisShapeTypePoint, _dim) {
  Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePoint::CreateCopy() const {
  auto copy = std::make_unique<TGIS_ShapePoint>(this, shapes::RecordBlocks{}, false, 0, nullptr,
                                                FDimension);
  copy->MakeOwnGeometry();
  return copy;
}

// The marker's own smart size serves the drawing, not this test.
int TGIS_ShapePoint::SmartSize() { return SmartSizeFromField(Params().Marker().SmartSizeField(), 0); }

std::unique_ptr<TGIS_Shape> TGIS_ShapePoint::CreateEmpty(shapes::ShapeLayer* _layer,
                                                         TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, 0, _layer, _dim);
}

TGIS_Point3D TGIS_ShapePoint::StoredPoint3D() const {
  // An empty point holds no record: its accessors and centroid read the origin.
  if (!FPoints) return {0, 0, 0, 0};
  // X and Y stand at bytes 0 and 8, and Z, if present, at 16. M is looked up through MOffset() and
  // not at a fixed place; whatever the record lacks reads as 0.
  TGIS_Point3D p{ReadDouble(FPoints, 0), ReadDouble(FPoints, 8), 0, 0};
  if (HasZ()) p.Z = ReadDouble(FPoints, 16);
  if (HasM()) p.M = ReadDouble(FPoints, MOffset());
  return p;
}

double TGIS_ShapePoint::PointsZMin() const {
  return !FIsEmpty && HasZ() ? ReadDouble(FPoints, 16) : 0;
}

double TGIS_ShapePoint::PointsMMin() const {
  return !FIsEmpty && HasM() ? ReadDouble(FPoints, MOffset()) : 0;
}

// A box of no width or height, in stored coordinates and not in the viewer's.
TGIS_Extent TGIS_ShapePoint::Extent() const {
  if (FIsEmpty) return GisMakeEmptyExtent();
  const double x = ReadDouble(FPoints, 0);
  const double y = ReadDouble(FPoints, 8);
  return {x, y, x, y};
}

void TGIS_ShapePoint::EnsureRecord() {
  // An existing record is left untouched, so adding a point to a shape that has one overwrites its
  // coordinates.
  if (FPoints) return;
  // A record between AddPart and the first AddPoint holds zeros.
  EnsureOwnPointRecord();
  std::memset(FPoints, 0, RecordSize());
  FIsEmpty = false;
}

// There is never a second part: on a shape that already holds a point this keeps the coordinates
// and only marks the shape as modified.
void TGIS_ShapePoint::AddPart() {
  MakeOwnGeometry();
  FIsFixed = false;
  if (FIsEmpty) EnsureRecord();
  MarkModified(true);
}

void TGIS_ShapePoint::AddPoint(const TGIS_Point& _ptg) {
  // AddPoint and AddPoint3D hand over to each other on opposite values of FShape3D, so exactly one
  // of them does the writing. A flat point gets Z and M of 0.
  if (FShape3D) {
    AddPoint3D({_ptg.X, _ptg.Y, 0, 0});
    return;
  }
  MakeOwnGeometry();
  // A point added before any part starts one, rather than writing into no record.
  EnsureRecord();
  const TGIS_Point p = ToLayer(_ptg);
  WriteDouble(FPoints, 0, p.X);
  WriteDouble(FPoints, 8, p.Y);
  // The extent only grows: moving the point does not take its old position out of the layer's
  // extent.
  if (lockMode == gisLockNone && FLayer) {
    FLayer->SetExtent(GisExtentUnion(FLayer->Extent(), {p.X, p.Y, p.X, p.Y}));
    UpdateIndex();
  }
  FIsEmpty = false;
  MarkModified(true);
}

void TGIS_ShapePoint::AddPoint3D(const TGIS_Point3D& _ptg) {
  if (!FShape3D) {
    AddPoint({_ptg.X, _ptg.Y});
    return;
  }
  MakeOwnGeometry();
  EnsureRecord();
  const TGIS_Point3D p = ToLayer3D(_ptg);
  WriteDouble(FPoints, 0, p.X);
  WriteDouble(FPoints, 8, p.Y);
  if (HasZ()) WriteDouble(FPoints, 16, p.Z);
  if (HasM()) WriteDouble(FPoints, MOffset(), p.M);
  // NaN is the one value unequal to itself. The record keeps it, but the M range and the layer's
  // extent get 0, so that it cannot spoil them.
  const double m = p.M == p.M ? p.M : 0;
  FPointsZMin = FPointsZMax = HasZ() ? p.Z : 0;
  FPointsMMin = FPointsMMax = m;
  if (lockMode == gisLockNone && FLayer) {
    FLayer->SetExtent3D(
        GisExtent3DUnion(FLayer->Extent3D(), {p.X, p.Y, p.Z, m, p.X, p.Y, p.Z, m}));
    UpdateIndex();
  }
  FIsEmpty = false;
  MarkModified(true);
}

void TGIS_ShapePoint::Unlock() {
  if (lockMode == gisLockNone) return;
  // This mode outlasts Unlock: only the modified flag is cleared, and the shape stays locked.
  if (lockMode == gisLockInternal2) {
    lockModified = false;
    return;
  }
  // Resets the lock on every way out, also when the layer raises, and only after the lines below
  // have read lockMode and lockModified.
  struct Finish {
    TGIS_ShapePoint& shape;
    ~Finish() {
      shape.lockMode = gisLockNone;
      shape.lockModified = false;
    }
  } finish{*this};
  if (!lockModified || FIsMapped || FIsEmpty || !FLayer) return;
  // Internal locks leave the layer's extent alone, yet the index is still brought up to date.
  if (lockMode < gisLockInternal) FLayer->SetExtent3D(GisExtent3DUnion(FLayer->Extent3D(), Extent3D()));
  UpdateIndex();
}

TGIS_Point TGIS_ShapePoint::GetPoint(int, int) const {
  if (FShape3D) return GisPoint3DTo2D(GetPoint3D(0, 0));
  const TGIS_Point3D p = StoredPoint3D();
  return ToViewer({p.X, p.Y});
}

void TGIS_ShapePoint::GetPointEx(int, int, double& _x, double& _y) const {
  const TGIS_Point p = GetPoint(0, 0);
  _x = p.X;
  _y = p.Y;
}

TGIS_Point3D TGIS_ShapePoint::GetPoint3D(int, int) const {
  const TGIS_Point3D p = StoredPoint3D();
  return Projects() ? FLayer->Project3D(p) : p;
}

void TGIS_ShapePoint::GetPoint3DEx(int, int, double& _x, double& _y, double& _z,
                                   double& _m) const {
  // A flat shape fills only _x and _y; the caller's _z and _m stay as they were.
  if (!FShape3D) {
    GetPointEx(0, 0, _x, _y);
    return;
  }
  const TGIS_Point3D p = GetPoint3D(0, 0);
  _x = p.X;
  _y = p.Y;
  _z = p.Z;
  _m = p.M;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePoint::ClipCopy(const TGIS_Extent& _extent, bool _internal,
                                                      bool _3d) const {
  // A point cannot be cut, so clipping gives either a whole copy or null.
  if (!IsInsideExtent(_extent, gisInsideTypeFull)) return nullptr;
  auto copy = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, FUid,
                                                FLayer, _3d ? FDimension : gisDimensionUnknown);
  CopyChangedFieldsTo(*copy);
  CopyParamsTo(*copy);
  // With _internal the Unlock below leaves the lock in place, so the copy is handed out still
  // locked; otherwise it comes back unlocked. Neither mode lets the copy grow the layer's extent.
  copy->Lock(_internal ? gisLockInternal2 : gisLockInternal);
  copy->AddPart();
  if (_3d) copy->AddPoint3D(GetPoint3D(0, 0));
  else copy->AddPoint(GetPoint(0, 0));
  copy->Unlock();
  return copy;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePoint::ClipToExtent(const TGIS_Extent& _extent,
                                                          bool _internal) const {
  return ClipCopy(_extent, _internal, false);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePoint::ClipToExtent3D(const TGIS_Extent& _extent,
                                                            bool _internal) const {
  return ClipCopy(_extent, _internal, true);
}

double TGIS_ShapePoint::Distance2Part(const TGIS_Point& _ptg, double, int,
                                      TGIS_Point& _proj) const {
  // The nearest place on a point is the point itself, whatever the tolerance or part; an empty
  // shape measures from the stored origin.
  _proj = GetPoint(0, 0);
  return GisPointDistance(_ptg, _proj);
}

bool TGIS_ShapePoint::IsInsideCircle(const TGIS_Point& _center, double _range,
                                     TGIS_InsideType) const {
  if (FIsEmpty) return false;
  // A point exactly on the circle counts as inside. The inside type is ignored, since a point has
  // no portion that could lie outside.
  return GisPointDistance(_center, GetPoint(0, 0)) <= _range;
}

bool TGIS_ShapePoint::IsInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType) const {
  if (!_shape || FIsEmpty || _shape->IsEmpty()) return false;
  return GisIsPointInsidePolygon(GetPoint(0, 0), _shape);
}

bool TGIS_ShapePoint::IsCommonPoint(const TGIS_Shape* _shape) const {
  if (!_shape || FIsEmpty || _shape->IsEmpty()) return false;
  const TGIS_Point here = GetPoint(0, 0);
  switch (_shape->ShapeType()) {
    case gisShapeTypePoint:
      return GisPointsEqual(here, _shape->GetPoint(0, 0));
    case gisShapeTypeMultiPoint:
      for (int pos = 0; pos < _shape->GetPartSize(0); ++pos)
        if (GisPointsEqual(here, _shape->GetPoint(0, pos))) return true;
      return false;
    // These classes must answer for a point themselves; handing the question back would make the
    // two shapes call each other without end.
    case gisShapeTypeArc:
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch:
      // (asked the other way round, so that the answer is the same whichever shape is asked: a
      // point on the boundary is common)
      return _shape->IsCommonPoint(this);
    default:
      return false;
  }
}
