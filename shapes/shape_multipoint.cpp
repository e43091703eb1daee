/*
 * Stores, reads, clips and tests sets of loose points. AddPoint and AddPoint3D convert a point to
 * layer coordinates and pass it to Append, which grows the block and writes it; GetPoint and
 * GetPoint3D convert the other way, and the clip and the distance tests work on what they return.
 * FShape3D decides which method of each 2D and 3D pair does the work, the other one passing the
 * call on.
 */
#include "shapes/shape_multipoint.h"

#include "shapes/geometry_bytes.h"
#include "shapes/geometry_routines.h"
#include "styling/params_marker.h"

TGIS_ShapeMultiPoint::TGIS_ShapeMultiPoint(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                           bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                           TGIS_DimensionType _dim)
    : TGIS_Shape(gisShapeTypeMultiPoint, _dim) {
  Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPoint::CreateCopy() const {
  // The copy is made without a layer and with uid 0, then given geometry of its own.
  auto copy = std::make_unique<TGIS_ShapeMultiPoint>(this, shapes::RecordBlocks{}, false, 0,
                                                     nullptr, FDimension);
  copy->MakeOwnGeometry();
  return copy;
}

int TGIS_ShapeMultiPoint::SmartSize() {
  const auto& style = Params().Marker();
  return SmartSizeFromField(style.SmartSizeField(), style.SmartSize());
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPoint::CreateEmpty(shapes::ShapeLayer* _layer,
                                                              TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapeMultiPoint>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                                _dim);
}

// Prepares the block instead of starting a second part. On a shape that already has points it
// leaves them and their count alone, so later points join the same set.
void TGIS_ShapeMultiPoint::AddPart() {
  MakeOwnGeometry();
  FIsFixed = false;
  if (FIsEmpty) {
    EnsureRoom(0, 0);
    SetNumPointsInBlock(0);
    WriteBox({0, 0, 0, 0});
  }
  MarkModified(true);
}

// Takes a point already in layer coordinates. The order matters: own geometry first, then the
// block, then room for one more point, and only then the writes.
void TGIS_ShapeMultiPoint::Append(const TGIS_Point3D& _stored, bool _3d) {
  MakeOwnGeometry();
  // The block must exist before a point goes in; AddPart is where it is made.
  if (!FParts) AddPart();
  EnsureRoom(0, static_cast<std::size_t>(NumPointsInBlock()) + 1);
  FIsFixed = false;
  // Under a lock the box is not extended here, point by point.
  if (lockMode == gisLockNone) {
    if (_3d) ExtendExtent3D(_stored);
    else ExtendExtent({_stored.X, _stored.Y});
  }
  const std::size_t index = static_cast<std::size_t>(NumPointsInBlock());
  // X and Y take 16 bytes a point, so point 2 starts at byte 32 with its Y at 40. Z and M lie in
  // arrays of their own at 8 bytes a point, where point 2 is at byte 16.
  shapes::WriteDouble(FPoints, 16 * index, _stored.X);
  shapes::WriteDouble(FPoints, 16 * index + 8, _stored.Y);
  if (_3d && HasZ()) shapes::WriteDouble(FPointsZ, 8 * index, _stored.Z);
  if (_3d && HasM()) shapes::WriteDouble(FPointsM, 8 * index, _stored.M);
  // The count is raised last, once the coordinates it covers are written.
  SetNumPointsInBlock(static_cast<int>(index) + 1);
  FIsEmpty = false;
  MarkModified(true);
}

// In a 3D shape the point gets Z and M of 0. AddPoint3D passes the call back the other way for a
// 2D shape, dropping Z and M; as the two test opposite conditions, the calls cannot go round in
// circles.
void TGIS_ShapeMultiPoint::AddPoint(const TGIS_Point& _ptg) {
  if (FShape3D) {
    AddPoint3D({_ptg.X, _ptg.Y, 0, 0});
    return;
  }
  Append(GisPointTo3D(ToLayer(_ptg)), false);
}

void TGIS_ShapeMultiPoint::AddPoint3D(const TGIS_Point3D& _ptg) {
  if (!FShape3D) {
    AddPoint({_ptg.X, _ptg.Y});
    return;
  }
  Append(ToLayer3D(_ptg), true);
}

TGIS_Point TGIS_ShapeMultiPoint::GetPoint(int, int _pos) const {
  // A 3D shape goes through the 3D conversion here too, so that GetPoint and GetPoint3D agree on X
  // and Y.
  if (FShape3D) return GisPoint3DTo2D(GetPoint3D(0, _pos));
  return ToViewer(StoredPoint(_pos));
}

TGIS_Point3D TGIS_ShapeMultiPoint::GetPoint3D(int, int _pos) const {
  const TGIS_Point xy = StoredPoint(_pos);
  // StoredZ and StoredM give 0 for a dimension without them.
  const TGIS_Point3D p{xy.X, xy.Y, StoredZ(_pos), StoredM(_pos)};
  return Projects() ? FLayer->Project3D(p) : p;
}

void TGIS_ShapeMultiPoint::GetPoint3DEx(int, int _pos, double& _x, double& _y, double& _z,
                                        double& _m) const {
  if (!FShape3D) {
    GetPointEx(0, _pos, _x, _y);
    return;
  }
  const TGIS_Point3D p = GetPoint3D(0, _pos);
  _x = p.X;
  _y = p.Y;
  _z = p.Z;
  _m = p.M;
}

// Copies the points that lie in the extent, with fields and parameters, or returns null when there
// are none.
std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPoint::ClipCopy(const TGIS_Extent& _extent,
                                                           bool _internal, bool _3d) const {
  const bool whole = IsInsideExtent(_extent, gisInsideTypeFull);
  // A shape wholly inside skips the point-by-point test below, and one with no point inside is
  // turned away before anything is built.
  if (!whole && !IsInsideExtent(_extent, gisInsideTypePartial)) return nullptr;
  auto result = std::make_unique<TGIS_ShapeMultiPoint>(
      nullptr, shapes::RecordBlocks{}, false, FUid, FLayer, _3d ? FDimension : gisDimensionUnknown);
  CopyChangedFieldsTo(*result);
  CopyParamsTo(*result);
  result->Lock(_internal ? gisLockInternal2 : gisLockInternal);
  result->AddPart();
  for (int pos = 0; pos < GetNumPoints(); ++pos) {
    const TGIS_Point3D p = _3d ? GetPoint3D(0, pos) : GisPointTo3D(GetPoint(0, pos));
    if (!whole && !GisIsPointInsideExtent(GisPoint3DTo2D(p), _extent)) continue;
    if (_3d) result->AddPoint3D(p);
    else result->AddPoint(GisPoint3DTo2D(p));
  }
  if (result->IsEmpty()) return nullptr;
  result->Unlock();
  return result;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPoint::ClipToExtent(const TGIS_Extent& _extent,
                                                               bool _internal) const {
  return ClipCopy(_extent, _internal, false);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPoint::ClipToExtent3D(const TGIS_Extent& _extent,
                                                                 bool _internal) const {
  return ClipCopy(_extent, _internal, true);
}

// Tries every point, without regard to precision or part. With no points it returns kNoDistance
// and leaves _proj at the query point. Of points equally near, the first wins, because the
// comparison is strict.
double TGIS_ShapeMultiPoint::Distance2Part(const TGIS_Point& _ptg, double, int,
                                           TGIS_Point& _proj) const {
  _proj = _ptg;
  double best = shapes::kNoDistance;
  for (int pos = 0; pos < GetNumPoints(); ++pos) {
    const TGIS_Point p = GetPoint(0, pos);
    const double d = GisPointDistance(_ptg, p);
    if (d < best) {
      best = d;
      _proj = p;
    }
  }
  return best;
}

bool TGIS_ShapeMultiPoint::IsInsideCircle(const TGIS_Point& _center, double _range,
                                          TGIS_InsideType _itype) const {
  // Without this test an empty shape would pass as fully inside, since no point could fail.
  if (FIsEmpty) return false;
  // With points at distances 3 and 8 and a range of 5, the partial test holds and the full one
  // does not. The centroid test looks at the centre of the box, where there need not be a point.
  switch (_itype) {
    case gisInsideTypeFull:
      for (int pos = 0; pos < GetNumPoints(); ++pos)
        if (GisPointDistance(_center, GetPoint(0, pos)) > _range) return false;
      return true;
    case gisInsideTypeCentroid:
      return GisPointDistance(_center, Centroid()) <= _range;
    case gisInsideTypePartial:
      for (int pos = 0; pos < GetNumPoints(); ++pos)
        if (GisPointDistance(_center, GetPoint(0, pos)) <= _range) return true;
      return false;
    default:
      return false;
  }
}

bool TGIS_ShapeMultiPoint::IsCommonPoint(const TGIS_Shape* _shape) const {
  if (!_shape || FIsEmpty || _shape->IsEmpty()) return false;
  switch (_shape->ShapeType()) {
    case gisShapeTypePoint:
      // The other shape must answer for a multipoint by itself, as the multipatch does; handing
      // the question back would never end.
      return _shape->IsCommonPoint(this);
    case gisShapeTypeMultiPoint:
      for (int other = 0; other < _shape->GetNumPoints(); ++other)
        for (int pos = 0; pos < GetNumPoints(); ++pos)
          if (GisPointsEqual(_shape->GetPoint(0, other), GetPoint(0, pos))) return true;
      return false;
    case gisShapeTypeArc:
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch:
      // (asked the other way round, so that the answer is the same whichever shape is asked)
      return _shape->IsCommonPoint(this);
    default:
      return false;
  }
}
