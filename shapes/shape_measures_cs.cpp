/*
 * Measures lengths and areas on the ellipsoid behind a layer's coordinate system. Each method
 * first asks MeasurableCS for a usable system and returns a fixed value when there is none.
 * Lengths add up the distances that system gives between neighbouring points, while the area hands
 * AreaOver a conversion into an equal-area projection. Both read the points under
 * gisLockProjection, held by a LockSwitch until the method returns, because the layer's system
 * must be given coordinates of its own.
 */
#include <cmath>
#include <string>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"

namespace {

// Cylindrical equal area, metres: areas taken there are true areas on the ellipsoid.
constexpr int kEqualAreaProjection = 810012;
constexpr int kMetre = 9001;

// The layer's system when it can be measured on an ellipsoid (projected or geographic), else
// null.
TGIS_CSCoordinateSystem* MeasurableCS(const TGIS_Shape& _shape) {
  if (!_shape.Layer()) return nullptr;
  TGIS_CSCoordinateSystem* cs = _shape.Layer()->CS();
  if (dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(cs) ||
      dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(cs))
    return cs;
  return nullptr;
}

// The system under a projected one, or the system itself when it is already geographic. Null comes
// out for null and for other kinds, since dynamic_cast passes null through.
TGIS_CSGeographicCoordinateSystem* GeographicOf(TGIS_CSCoordinateSystem* _cs) {
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(_cs))
    return projected->Geocs();
  return dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(_cs);
}

}  // namespace

double TGIS_Shape::AreaCS() const { return MeasurableCS(*this) ? 0 : -1; }
double TGIS_Shape::LengthCS() const { return MeasurableCS(*this) ? 0 : -1; }
double TGIS_Shape::PartLengthCS(int) const { return MeasurableCS(*this) ? 0 : -1; }

// Joins consecutive points only: 4 points give 3 segments, and a part of 0 or 1 point gives 0.
double TGIS_Shape::PartLengthOnEllipsoid(TGIS_CSCoordinateSystem& _cs, int _part) const {
  double length = 0;
  const int n = GetPartSize(_part);
  for (int pos = 0; pos + 1 < n; ++pos) {
    const TGIS_Point a = GetPoint(_part, pos);
    const TGIS_Point b = GetPoint(_part, pos + 1);
    if (shapes::IsUnusable(a) || shapes::IsUnusable(b)) continue;
    // A distance is never negative: -1 means a system that cannot measure, 1.7e308 a point that
    // does not convert; such a segment adds nothing.
    const double d = _cs.Distance(a, b);
    // A NaN distance fails both comparisons and is left out too, so one bad segment cannot spoil
    // the sum.
    if (d >= 0 && d <= shapes::kUnusableCoordinate) length += d;
  }
  return length;
}

double TGIS_Shape::LengthOnEllipsoid() const {
  TGIS_CSCoordinateSystem* cs = MeasurableCS(*this);
  if (!cs) return -1;
  const LockSwitch stored(*this, gisLockProjection);
  double length = 0;
  for (int part = 0; part < GetNumParts(); ++part) length += PartLengthOnEllipsoid(*cs, part);
  return length;
}

double TGIS_ShapeArc::LengthCS() const { return LengthOnEllipsoid(); }

double TGIS_ShapeArc::PartLengthCS(int _part) const {
  TGIS_CSCoordinateSystem* cs = MeasurableCS(*this);
  if (!cs || _part < 0 || _part >= GetNumParts()) return -1;
  const LockSwitch stored(*this, gisLockProjection);
  return PartLengthOnEllipsoid(*cs, _part);
}

double TGIS_ShapePolygon::LengthCS() const { return LengthOnEllipsoid(); }

double TGIS_ShapePolygon::PartLengthCS(int _part) const {
  TGIS_CSCoordinateSystem* cs = MeasurableCS(*this);
  if (!cs || _part < 0 || _part >= GetNumParts()) return 0;
  const LockSwitch stored(*this, gisLockProjection);
  return PartLengthOnEllipsoid(*cs, _part);
}

double TGIS_ShapePolygon::AreaCS() const {
  TGIS_CSCoordinateSystem* cs = MeasurableCS(*this);
  if (!cs) return -1;
  TGIS_CSGeographicCoordinateSystem* g = GeographicOf(cs);
  if (!g) return -1;
  // Built on the shape's own geographic system, so that the areas refer to the same ellipsoid as
  // the coordinates.
  TGIS_CSProjectedCoordinateSystem* equalArea = GisCSProjectedCoordinateSystemList()->Prepare(
      -1, "Cylindrical_Equal_Area_on_" + g->WKT(), g->EPSG(), kMetre, kEqualAreaProjection,
      TGIS_CSProjectedCoordinateSystemList::DefaultParams(kEqualAreaProjection));
  const LockSwitch stored(*this, gisLockProjection);
  // Each vertex is converted before any area is summed, so the edges are straight in the
  // equal-area plane.
  return AreaOver([&](const TGIS_Point& p) { return equalArea->FromCS(cs, p); });
}
