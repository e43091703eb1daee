/*
 * Changes a shape and keeps what depends on its points in step: the stored box, the Z and M
 * ranges, the layer's extent and the spatial index. Edits call MarkModified, which sets the flags
 * that Unlock later reads; Unlock then closes open rings, recomputes the bounds and, if the box
 * changed, renews the index entry. The lock level decides whether points pass through the layer's
 * projection and whether the layer hears of a change. The index finds an entry by the box it was
 * inserted with, so that box is remembered in oldIndexExtent.
 */
#include <cmath>
#include <numbers>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/geometry_bytes.h"
#include "shapes/shape.h"

using shapes::WriteDouble;
using shapes::WriteInt32;

// Projection by the lock rule.

TGIS_Point TGIS_Shape::ToLayer(const TGIS_Point& _ptg) const {
  return Projects() ? FLayer->Unproject(_ptg) : _ptg;
}

TGIS_Point3D TGIS_Shape::ToLayer3D(const TGIS_Point3D& _ptg) const {
  return Projects() ? FLayer->Unproject3D(_ptg) : _ptg;
}

TGIS_Point TGIS_Shape::ToViewer(const TGIS_Point& _ptg) const {
  return Projects() ? FLayer->Project(_ptg) : _ptg;
}

// Lock and change marking.

void TGIS_Shape::Lock(TGIS_Lock _lock) {
  // Locks do not nest: a second call replaces the first and forgets the changes marked so far.
  lockMode = _lock;
  lockModified = false;
}

// Reads the points through GetPoint3D, so the box comes out in the coordinates of the current lock
// level. Without a single point the old box and ranges stay.
void TGIS_Shape::RecomputeBounds() {
  bool first = true;
  TGIS_Extent box{};
  const int parts = GetNumParts();
  for (int part = 0; part < parts; ++part) {
    const int size = GetPartSize(part);
    for (int pos = 0; pos < size; ++pos) {
      const TGIS_Point3D p = GetPoint3D(part, pos);
      // NaN is unequal to itself, so a point without an M value is kept out of the M range; if the
      // first point has none, the range starts at 0.
      const bool mIsNumber = p.M == p.M;
      if (first) {
        box = {p.X, p.Y, p.X, p.Y};
        FPointsZMin = FPointsZMax = p.Z;
        FPointsMMin = FPointsMMax = mIsNumber ? p.M : 0;
        first = false;
      }
      if (box.XMin > p.X) box.XMin = p.X;
      else if (box.XMax < p.X) box.XMax = p.X;
      if (box.YMin > p.Y) box.YMin = p.Y;
      else if (box.YMax < p.Y) box.YMax = p.Y;
      if (FPointsZMin > p.Z) FPointsZMin = p.Z;
      else if (FPointsZMax < p.Z) FPointsZMax = p.Z;
      if (mIsNumber) {
        if (FPointsMMin > p.M) FPointsMMin = p.M;
        else if (FPointsMMax < p.M) FPointsMMax = p.M;
      }
    }
  }
  if (!first) WriteBox(box);
}

void TGIS_Shape::Unlock() {
  if (lockMode == gisLockNone) return;
  // This level outlives Unlock: the bounds are refreshed, but the mode stays, no ring is closed
  // and the index is not touched.
  if (lockMode == gisLockInternal2) {
    if (lockModified && !FIsEmpty && !FIsMapped) RecomputeBounds();
    lockModified = false;
    return;
  }
  const TGIS_Lock remembered = lockMode;
  if (lockModified && !FIsMapped && !FIsEmpty) {
    // From here on points are read, inserted and measured in the layer's own coordinates, so the
    // box matches the stored points; the caller's level is kept in `remembered`.
    lockMode = gisLockProjection;
    if (FShapeType == gisShapeTypePolygon || FShapeType == gisShapeTypeArc) {
      const bool polygon = FShapeType == gisShapeTypePolygon;
      for (int part = 0; part < GetNumParts(); ++part) {
        const int size = GetPartSize(part);
        // An empty part has no point to close it with; it is left as it is.
        if (size == 0) continue;
        // A polygon part A, B, C becomes A, B, C, A; a line part with the single point A becomes
        // A, A. Lines of two or more points are left open.
        const bool open = polygon ? size < 2 || !GisPointsEqual(GetPoint(part, 0),
                                                                GetPoint(part, size - 1))
                                  : size < 2;
        if (!open) continue;
        if (FShape3D) InsertPoint3DInternal(part, -1, GetPoint3D(part, 0));
        else InsertPointInternal(part, -1, GetPoint(part, 0));
      }
    }
    const TGIS_Extent saved = Extent();
    RecomputeBounds();
    // The layer's extent can only grow here, being a union with the old one, and it is left alone
    // under the internal locks. The index entry is renewed in both cases.
    if (FLayer && !GisExtentsEqual(saved, Extent())) {
      if (remembered < gisLockInternal) {
        const TGIS_Extent box = Extent();
        FLayer->SetExtent3D(GisExtent3DUnion(
            FLayer->Extent3D(), {box.XMin, box.YMin, FPointsZMin, FPointsMMin, box.XMax,
                                 box.YMax, FPointsZMax, FPointsMMax}));
      }
      UpdateIndex();
    }
  }
  lockMode = gisLockNone;
  lockModified = false;
}

// The shape's own flags are set at every lock level, and a geometry change drops the layer's kept
// vertices even under an internal lock. The layer's modified flag and its change event are held
// back unless the shape is editable and the lock is below gisLockInternal.
void TGIS_Shape::MarkModified(bool _geometry) {
  FIsModified = true;
  lockModified = true;
  if (_geometry) FGeometryChanged = true;
  if (_geometry && FLayer) FLayer->ForgetKeptVertices(FUid);
  if (!FLayer || lockMode >= gisLockInternal || !FIsEditable) return;
  FLayer->SetIsModified(true);
  if (_geometry && FLayer->OnShapeGeometryChange()) FLayer->OnShapeGeometryChange()(FLayer, this);
}

// Parts and points.

void TGIS_Shape::AddPart() {
  MakeOwnGeometry();
  FIsFixed = false;
  if (FIsEmpty) {
    EnsureRoom(1, 0);
    SetNumPointsInBlock(0);
    WriteInt32(FParts, 32, 1);
    WriteInt32(FParts, 40, 0);
    WriteBox({0, 0, 0, 0});
    if (FPartTypes) WriteInt32(FPartTypes, 0, gisPartTypeRing);
  } else {
    // A part's start is the number of points before it: after one part of 5 points, the new part
    // starts at 5. If the last part is still empty it serves as the new one, so repeated calls do
    // not pile up empty parts.
    const int parts = GetNumParts();
    if (GetPartSize(parts - 1) >= 1) {
      EnsureRoom(static_cast<std::size_t>(parts) + 1, static_cast<std::size_t>(GetNumPoints()));
      WriteInt32(FParts, 32, parts + 1);
      WriteInt32(FParts, 40 + 4 * static_cast<std::size_t>(parts), GetNumPoints());
      if (FPartTypes) WriteInt32(FPartTypes, 4 * static_cast<std::size_t>(parts), gisPartTypeRing);
    }
  }
  MarkModified(true);
}

TGIS_Point TGIS_Shape::GetPoint(int _part, int _pos) const {
  if (FShape3D) return GisPoint3DTo2D(GetPoint3D(_part, _pos));
  return ToViewer(StoredPoint(GetPartStart(_part) + _pos));
}

void TGIS_Shape::GetPointEx(int _part, int _pos, double& _x, double& _y) const {
  const TGIS_Point p = GetPoint(_part, _pos);
  _x = p.X;
  _y = p.Y;
}

TGIS_Point3D TGIS_Shape::GetPoint3D(int _part, int _pos) const {
  const TGIS_Point3D p = StoredPoint3D(GetPartStart(_part) + _pos);
  return Projects() ? FLayer->Project3D(p) : p;
}

void TGIS_Shape::GetPoint3DEx(int _part, int _pos, double& _x, double& _y, double& _z,
                              double& _m) const {
  // A shape with Z or M gives the stored values, as GetPoint3D reads them; one without leaves
  // them as they were.
  if (!FShape3D) {
    GetPointEx(_part, _pos, _x, _y);
    return;
  }
  const TGIS_Point3D p = GetPoint3D(_part, _pos);
  _x = p.X;
  _y = p.Y;
  _z = p.Z;
  _m = p.M;
}

TGIS_Point TGIS_Shape::GetLastPoint() const {
  const int part = GetNumParts() - 1;
  return GetPoint(part, GetPartSize(part) - 1);
}

TGIS_Point3D TGIS_Shape::GetLastPoint3D() const {
  const int part = GetNumParts() - 1;
  return GetPoint3D(part, GetPartSize(part) - 1);
}

TGIS_PartType TGIS_Shape::GetPartType(int _part) const {
  if (FIsEmpty || !FParts || !FPartTypes || _part < 0 || _part >= GetNumParts())
    return gisPartTypeRing;
  const std::int32_t stored = shapes::ReadInt32(FPartTypes, 4 * static_cast<std::size_t>(_part));
  // A stored number outside the known types reads as a ring, as SetPartType also stores it.
  if (stored < gisPartTypeTriangleStrip || stored > gisPartTypeTriangle) return gisPartTypeRing;
  return static_cast<TGIS_PartType>(stored);
}

void TGIS_Shape::SetPartType(int _part, int _type) {
  if (GetNumParts() == 0) return;
  if (_type < gisPartTypeTriangleStrip || _type > gisPartTypeTriangle) _type = gisPartTypeRing;
  if (FPartTypes && _part >= 0 && _part < GetNumParts()) {
    MakeOwnGeometry();
    WriteInt32(FPartTypes, 4 * static_cast<std::size_t>(_part), _type);
  }
  MarkModified(true);
}

TGIS_Point TGIS_Shape::GetSnapPoint(const TGIS_Point& _ptg, double _prec, double& _dist) const {
  TGIS_Point result = _ptg;
  // The search radius shrinks to each closer vertex. The test is strict: with a precision of 5, a
  // vertex exactly 5 away does not snap, and of two at 3 the first wins. With no hit the point
  // itself comes back and `_dist` is the precision without its sign.
  double best = std::fabs(_prec);
  for (int part = 0; part < GetNumParts(); ++part) {
    for (int pos = 0; pos < GetPartSize(part); ++pos) {
      const TGIS_Point p = GetPoint(part, pos);
      const double d = GisPointDistance(_ptg, p);
      if (d < best) {
        result = p;
        best = d;
      }
    }
  }
  _dist = best;
  return result;
}

TGIS_Point3D TGIS_Shape::GetSnapPoint3D(const TGIS_Point3D& _ptg, double _prec,
                                        double& _dist) const {
  TGIS_Point3D result = _ptg;
  double best = std::fabs(_prec);
  for (int part = 0; part < GetNumParts(); ++part) {
    for (int pos = 0; pos < GetPartSize(part); ++pos) {
      const TGIS_Point3D p = GetPoint3D(part, pos);
      const double d = GisPoint3DDistance(_ptg, p);
      if (d < best) {
        result = p;
        best = d;
      }
    }
  }
  _dist = best;
  return result;
}

namespace {

// Direction of a segment measured from +Y towards +X, in (-pi, pi].
double SegmentAzimuth(const TGIS_Point& _from, const TGIS_Point& _to) {
  constexpr double pi = std::numbers::pi;
  const double dx = _to.X - _from.X;
  const double dy = _to.Y - _from.Y;
  double azimuth;
  if (dy == 0) {
    azimuth = dx >= 0 ? pi / 2 : -pi / 2;
  } else {
    // The angle to the Y axis, placed in its quadrant by the signs: from (0, 0) to (1, -1), r is
    // pi/4 and the result 3pi/4. Straight down gives -pi, which is turned into pi below.
    const double r = std::atan(std::fabs(dx / dy));
    if (dy > 0) azimuth = dx > 0 ? r : -r;
    else azimuth = dx > 0 ? pi - r : r - pi;
  }
  // NaN fails both tests, so the normalisation always ends.
  if (azimuth > pi) azimuth -= 2 * pi;
  else if (azimuth <= -pi) azimuth += 2 * pi;
  return azimuth;
}

}  // namespace

bool TGIS_Shape::AddPointBearing(double _bearing, double _distance, bool _compass) {
  const int parts = GetNumParts();
  if (parts == 0) return false;
  const int part = parts - 1;
  const int size = GetPartSize(part);
  const bool polygon = FShapeType == gisShapeTypePolygon;
  // The closing point of a ring repeats the first and is no place to go on from: in A, B, C, A the
  // base is C and the direction that of B to C. The minimum keeps enough points for the caller's
  // case.
  auto closedRing = [&](int minimum) {
    return polygon && size > minimum && GisPointsEqual(GetPoint(part, size - 1), GetPoint(part, 0));
  };
  TGIS_Point base;
  if (_compass) {
    if (size < 1) return false;
    base = GetPoint(part, closedRing(1) ? size - 2 : size - 1);
  } else {
    if (size < 2) return false;
    const int last = closedRing(2) ? size - 2 : size - 1;
    base = GetPoint(part, last);
    _bearing += SegmentAzimuth(GetPoint(part, last - 1), base);
  }
  // Bearings run from +Y towards +X, hence sine for X: from (10, 10), a compass bearing of pi/2
  // and a distance of 5 give (15, 10).
  AddPoint({base.X + std::sin(_bearing) * _distance, base.Y + std::cos(_bearing) * _distance});
  return true;
}

// Whole-shape operations.

void TGIS_Shape::Reset() {
  FIsFixed = false;
  // Mapped geometry is let go, never freed or written: the reader's blocks stay as they are,
  // and the shape starts afresh in its own arrays, as a first change of it would.
  if (!FIsEmpty) {
    DropGeometry();
    FIsMapped = false;
    FIsEmpty = true;
  }
  MarkModified(true);
}

void TGIS_Shape::Assign(const TGIS_Shape& _source) {
  if (_source.FShapeType != FShapeType)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
  // Assigning a shape to itself leaves the geometry alone and only marks it modified.
  if (&_source != this) Recreate(&_source, {}, false, 0, nullptr);
  MarkModified(true);
}

void TGIS_Shape::Delete() {
  // Set before the index update, which then removes the entry and stops short of inserting a new
  // one.
  FIsDeleted = true;
  UpdateIndex();
  MarkModified(false);
}

// Spatial index upkeep.

bool TGIS_Shape::ManageRTree() const {
  return FLayer && FLayer->UseRTree() && (FIsMapped || FManageRTree);
}

void TGIS_Shape::AddToIndex() {
  if (!FLayer || !FLayer->UseRTree()) return;
  shapes::ShapeIndex* tree = FLayer->RTreeFile();
  if (!tree) return;
  // An index that cannot be written would fall behind the shapes, so the layer stops using it.
  if (tree->IsReadOnly()) {
    FLayer->SetUseRTree(false);
    return;
  }
  tree->Insert(EnterIndex(), FUid);
}

// Prepares the entry without touching the tree; the caller must insert exactly the box returned,
// because UpdateIndex deletes by the remembered copy. An empty shape is entered with a box of
// zeros.
TGIS_Extent TGIS_Shape::EnterIndex() {
  FManageRTree = true;
  const TGIS_Extent entry = FIsEmpty ? TGIS_Extent{0, 0, 0, 0} : Extent();
  MarkModified(false);
  oldIndexExtent = entry;
  return entry;
}

void TGIS_Shape::UpdateIndex() {
  if (!ManageRTree()) return;
  shapes::ShapeIndex* tree = FLayer->RTreeFile();
  if (!tree) return;
  if (tree->IsReadOnly()) {
    FLayer->SetUseRTree(false);
    return;
  }
  // The old entry goes first, found by its old box; a deleted shape ends here, others are inserted
  // again with the current extent.
  if (tree->Delete(oldIndexExtent, FUid)) MarkModified(false);
  if (FIsDeleted) return;
  TGIS_Extent entry = Extent();
  if (GisIsEmptyExtent(entry)) entry = {0, 0, 0, 0};
  tree->Insert(entry, FUid);
  oldIndexExtent = entry;
  MarkModified(false);
}
