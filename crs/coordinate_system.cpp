/*
 * Supplies the default behaviour of a coordinate system and the conversions built on it. The base
 * transforms leave coordinates unchanged, and the datum steps fall back on the WGS ones, so a
 * system that overrides nothing behaves as an identity. Conversions between two systems go through
 * a TGIS_CSConverter built for each call, and the 2D forms wrap the 3D ones. Outcomes are reported
 * through the FError field, which makes even a conversion change the object's state. Distances are
 * measured by bringing both points into one geographic system and asking its ellipsoid.
 */
#include "crs/coordinate_system.h"

#include "crs/cs_converter.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/wkt_file.h"
#include "crs/wkt_writer.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/units.h"

namespace {

// A null system counts as code 0, the code of the unknown system, so callers can test both cases
// at once.
int codeOf(const TGIS_CSCoordinateSystem* _cs) { return _cs ? _cs->EPSG() : 0; }

}  // namespace

bool TGIS_CSCoordinateSystem::SharedDatum(const TGIS_CSCoordinateSystem& _a,
                                          const TGIS_CSCoordinateSystem& _b) {
  // Datums are compared by address, not by content. Two systems that both return null share
  // nothing, since the null check comes first.
  const TGIS_CSDatum* datum = _a.RoadDatum();
  return datum && datum == _b.RoadDatum();
}

TGIS_CSCoordinateSystem::TGIS_CSCoordinateSystem(int _epsg, std::string_view _wkt)
    : TGIS_CSAbstract(_epsg, _wkt) {}

void TGIS_CSCoordinateSystem::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSAbstract::Assign(_source);
  // The error state and the axis order flag are copied only when the source is itself a coordinate
  // system; from another kind of source both keep their present values.
  if (const auto* cs = dynamic_cast<const TGIS_CSCoordinateSystem*>(&_source)) {
    FError = cs->FError;
    FReversedCoordinates = cs->FReversedCoordinates;
  }
}

TGIS_Point TGIS_CSCoordinateSystem::ToGeocs(const TGIS_Point& _coords) { return _coords; }
TGIS_Point3D TGIS_CSCoordinateSystem::ToGeocs3D(const TGIS_Point3D& _coords) { return _coords; }
TGIS_Point TGIS_CSCoordinateSystem::FromGeocs(const TGIS_Point& _coords) { return _coords; }
TGIS_Point3D TGIS_CSCoordinateSystem::FromGeocs3D(const TGIS_Point3D& _coords) { return _coords; }

void TGIS_CSCoordinateSystem::ToWGS3D_Ref(TGIS_Point3D&) {}
void TGIS_CSCoordinateSystem::FromWGS3D_Ref(TGIS_Point3D&) {}

TGIS_CSGeographicCoordinateSystem* TGIS_CSCoordinateSystem::MeasuringGeocs() { return nullptr; }

const TGIS_CSDatum* TGIS_CSCoordinateSystem::RoadDatum() const { return nullptr; }
// Without a datum step of its own, a system takes WGS as the meeting point.
void TGIS_CSCoordinateSystem::ToDatum3D_Ref(TGIS_Point3D& _coords) { ToWGS3D_Ref(_coords); }
void TGIS_CSCoordinateSystem::FromDatum3D_Ref(TGIS_Point3D& _coords) { FromWGS3D_Ref(_coords); }

// Outcomes are read as well as written: a point that arrives with an error is skipped and keeps
// it, so a failure in an earlier step survives later ones. The outcomes span must be at least as
// long as the coordinates.
void TGIS_CSCoordinateSystem::ToDatum3D_Array(std::span<TGIS_Point3D> _coords,
                                              std::span<int> _outcomes) {
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    if (_outcomes[i] != GIS_CS_ERROR_NONE) continue;
    ToDatum3D_Ref(_coords[i]);
    _outcomes[i] = FError;
  }
  // FError reflects the last point alone. If the first of three points fails and the third
  // succeeds, FError ends as no error, so callers must look through the outcomes.
  if (!_outcomes.empty()) FError = _outcomes.back();
}

void TGIS_CSCoordinateSystem::FromDatum3D_Array(std::span<TGIS_Point3D> _coords,
                                                std::span<int> _outcomes) {
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    if (_outcomes[i] != GIS_CS_ERROR_NONE) continue;
    FromDatum3D_Ref(_coords[i]);
    _outcomes[i] = FError;
  }
  if (!_outcomes.empty()) FError = _outcomes.back();
}

std::string TGIS_CSCoordinateSystem::GetFullWKT() { return "UNKNOWN"; }

std::string TGIS_CSCoordinateSystem::PrettyWKT() { return crs::PrettyWKTLayout(FullWKT()); }

void TGIS_CSCoordinateSystem::SaveAsWKTFile(const std::string& _path) {
  crs::SaveTextLines(FullWKT(), _path);
}

void TGIS_CSCoordinateSystem::SaveAsPrettyWKTFile(const std::string& _path) {
  crs::SaveTextLines(PrettyWKT(), _path);
}

bool TGIS_CSCoordinateSystem::IsSame(const TGIS_CSCoordinateSystem* _cs) const {
  // Identity is the EPSG code alone, so two distinct objects with code 0 also count as the same.
  return _cs && _cs->EPSG() == FEPSG;
}

bool TGIS_CSCoordinateSystem::CanConvert(const TGIS_CSCoordinateSystem* _cs) const {
  // Equal codes give false here because nothing needs converting: 4326 to 3857 is true, 4326 to
  // 4326 is false. CanConvertEx accepts both pairs.
  return _cs && FEPSG != 0 && _cs->EPSG() != 0 && _cs->EPSG() != FEPSG;
}

bool TGIS_CSCoordinateSystem::CanConvertEx(const TGIS_CSCoordinateSystem* _cs) const {
  return IsSame(_cs) || CanConvert(_cs);
}

TGIS_Point TGIS_CSCoordinateSystem::ToWGS(const TGIS_Point& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Point3D TGIS_CSCoordinateSystem::ToWGS3D(const TGIS_Point3D& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Point TGIS_CSCoordinateSystem::FromWGS(const TGIS_Point& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
}

TGIS_Point3D TGIS_CSCoordinateSystem::FromWGS3D(const TGIS_Point3D& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
}

TGIS_Point3D TGIS_CSCoordinateSystem::FromCS3D(TGIS_CSCoordinateSystem* _cs,
                                               const TGIS_Point3D& _coords) {
  const TGIS_CSConverter road(_cs, this);
  // On this early return FError keeps whatever an earlier call left in it.
  if (road.PassesThrough()) return _coords;
  TGIS_Point3D p = _coords;
  FError = road.Convert3D_Ref(p);
  return p;
}

TGIS_Point TGIS_CSCoordinateSystem::FromCS(TGIS_CSCoordinateSystem* _cs,
                                           const TGIS_Point& _coords) {
  return GisPoint3DTo2D(FromCS3D(_cs, GisPointTo3D(_coords)));
}

TGIS_Point3D TGIS_CSCoordinateSystem::ToCS3D(TGIS_CSCoordinateSystem* _cs,
                                             const TGIS_Point3D& _coords) {
  const TGIS_CSConverter road(this, _cs);
  if (road.PassesThrough()) return _coords;
  TGIS_Point3D p = _coords;
  FError = road.Convert3D_Ref(p);
  return p;
}

void TGIS_CSCoordinateSystem::FromCS3D_Array(TGIS_CSCoordinateSystem* _cs,
                                             std::span<TGIS_Point3D> _coords,
                                             std::span<int> _outcomes) {
  const TGIS_CSConverter road(_cs, this);
  road.Convert3D_Array(_coords, _outcomes);
  // The same rule as for single points: a pass-through leaves FError alone, and an empty batch has
  // no last outcome to read.
  if (!road.PassesThrough() && !_outcomes.empty()) FError = _outcomes.back();
}

void TGIS_CSCoordinateSystem::ToCS3D_Array(TGIS_CSCoordinateSystem* _cs,
                                           std::span<TGIS_Point3D> _coords,
                                           std::span<int> _outcomes) {
  const TGIS_CSConverter road(this, _cs);
  road.Convert3D_Array(_coords, _outcomes);
  if (!road.PassesThrough() && !_outcomes.empty()) FError = _outcomes.back();
}

TGIS_Point TGIS_CSCoordinateSystem::ToCS(TGIS_CSCoordinateSystem* _cs, const TGIS_Point& _coords) {
  return GisPoint3DTo2D(ToCS3D(_cs, GisPointTo3D(_coords)));
}

double TGIS_CSCoordinateSystem::Distance(const TGIS_Point& _from, const TGIS_Point& _to) {
  return DistanceFromCS(this, _from, this, _to);
}

double TGIS_CSCoordinateSystem::DistanceFromCS(TGIS_CSCoordinateSystem* _from_cs,
                                               const TGIS_Point& _from,
                                               TGIS_CSCoordinateSystem* _to_cs,
                                               const TGIS_Point& _to) {
  FError = GIS_CS_ERROR_NONE;
  // Two kinds of failure are told apart: -1 with no error set means that no measurement is
  // possible between these systems, while a failed conversion returns GIS_CS_INVALID_COORDINATE
  // and copies the geographic system's error into this one.
  if (codeOf(this) == 0 || codeOf(_from_cs) == 0 || codeOf(_to_cs) == 0) return -1;
  TGIS_CSGeographicCoordinateSystem* g = MeasuringGeocs();
  if (!g) return -1;

  // A road that passes the point through leaves Error alone; an outcome of an earlier call must
  // not read as this one's.
  g->FError = GIS_CS_ERROR_NONE;
  TGIS_Point a = g->FromCS(_from_cs, _from);
  if (g->Error() != GIS_CS_ERROR_NONE) {
    FError = g->Error();
    return GIS_CS_INVALID_COORDINATE;
  }
  g->FError = GIS_CS_ERROR_NONE;
  TGIS_Point b = g->FromCS(_to_cs, _to);
  if (g->Error() != GIS_CS_ERROR_NONE) {
    FError = g->Error();
    return GIS_CS_INVALID_COORDINATE;
  }

  // The points are in the geographic system's own angular unit, perhaps degrees, while the
  // ellipsoid is given base units, radians: 180 degrees becomes about 3.14159.
  const TGIS_CSUnits& units = *g->Units();
  a = GisMakePoint(units.ToBase(a.X), units.ToBase(a.Y));
  b = GisMakePoint(units.ToBase(b.X), units.ToBase(b.Y));
  return g->Datum()->Ellipsoid()->Distance(a, b);
}

TGIS_CSUnknownCoordinateSystem* GisCSUnknownCoordinateSystem() {
  // Created on first use and shared by all callers, who must not delete it.
  static TGIS_CSUnknownCoordinateSystem unknown(0, "UNKNOWN");
  return &unknown;
}
