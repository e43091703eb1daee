/*
 * Converts points between a system's own longitudes and latitudes and WGS 84 in two stages. The
 * unit and prime meridian stage is plain arithmetic on two cached numbers and gives radians from
 * Greenwich on the system's datum; the datum then does the shift. The constructor resolves the
 * three codes through their registries and fills the cache, so conversions look nothing up.
 */
#include "crs/geographic_coordinate_system.h"

#include "crs/wkt_writer.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

TGIS_CSGeographicCoordinateSystem::TGIS_CSGeographicCoordinateSystem(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units)
    : TGIS_CSGeographicCoordinateSystem(_epsg, _wkt, _datum, _prime_meridian, _units, true, 0) {}

TGIS_CSGeographicCoordinateSystem::TGIS_CSGeographicCoordinateSystem(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units, bool _reversed,
    int /*_area*/)
    : TGIS_CSCoordinateSystem(_epsg, _wkt) {
  FReversedCoordinates = _reversed;

  FDatum = GisCSDatumList()->ByEPSG(_datum);
  if (!FDatum) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_DATUM_NOEXIST), "", _datum);

  FPrimeMeridian = GisCSPrimeMeridianList()->ByEPSG(_prime_meridian);
  if (!FPrimeMeridian)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_PRIMEMERIDIAN_NOEXIST), "",
                         _prime_meridian);

  FUnits = GisCSUnitsList()->ByEPSG(_units);
  if (!FUnits) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_UNITS_NOEXIST), "", _units);

  // Read only after both pointers passed their checks.
  dFactor = FUnits->Factor();
  dMeridian = FPrimeMeridian->Longitude();
}

void TGIS_CSGeographicCoordinateSystem::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSCoordinateSystem::Assign(_source);
  // A source of another kind leaves the datum, meridian and unit as they were.
  if (const auto* src = dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(&_source)) {
    FDatum = src->FDatum;
    FPrimeMeridian = src->FPrimeMeridian;
    FUnits = src->FUnits;
    // The cached pair must follow the pointers, or points would still convert by the old unit and
    // meridian.
    dFactor = src->dFactor;
    dMeridian = src->dMeridian;
  }
}

void TGIS_CSGeographicCoordinateSystem::ToDatum3D_Ref(TGIS_Point3D& _coords) {
  FError = GIS_CS_ERROR_NONE;
  // Scaling comes first because dMeridian is already in radians: with degrees and a meridian of
  // 0.04, X = 10 gives 0.1745 + 0.04 = 0.2145.
  _coords.X = _coords.X * dFactor + dMeridian;
  _coords.Y = _coords.Y * dFactor;
}

void TGIS_CSGeographicCoordinateSystem::FromDatum3D_Ref(TGIS_Point3D& _coords) {
  FError = GIS_CS_ERROR_NONE;
  // Undoes the steps in reverse order: (0.2145 - 0.04) / 0.01745 gives 10 again.
  _coords.X = (_coords.X - dMeridian) / dFactor;
  _coords.Y = _coords.Y / dFactor;
}

// Neither step fails: the points no step refused before are taken, their entries left at 0 (a
// refused point keeps what its step left).
void TGIS_CSGeographicCoordinateSystem::ToDatum3D_Array(std::span<TGIS_Point3D> _coords,
                                                        std::span<int> _outcomes) {
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    if (_outcomes[i] != GIS_CS_ERROR_NONE) continue;
    _coords[i].X = _coords[i].X * dFactor + dMeridian;
    _coords[i].Y = _coords[i].Y * dFactor;
  }
  // Error reflects the last point alone; an earlier refusal shows only in its own entry.
  FError = _outcomes.empty() ? GIS_CS_ERROR_NONE : _outcomes.back();
}

void TGIS_CSGeographicCoordinateSystem::FromDatum3D_Array(std::span<TGIS_Point3D> _coords,
                                                          std::span<int> _outcomes) {
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    if (_outcomes[i] != GIS_CS_ERROR_NONE) continue;
    _coords[i].X = (_coords[i].X - dMeridian) / dFactor;
    _coords[i].Y = _coords[i].Y / dFactor;
  }
  FError = _outcomes.empty() ? GIS_CS_ERROR_NONE : _outcomes.back();
}

void TGIS_CSGeographicCoordinateSystem::ToWGS3D_Ref(TGIS_Point3D& _coords) {
  ToDatum3D_Ref(_coords);
  FDatum->ToWGS3D_Ref(_coords);
}

void TGIS_CSGeographicCoordinateSystem::FromWGS3D_Ref(TGIS_Point3D& _coords) {
  // The datum works in radians, so its shift must precede the return to the system's unit.
  FDatum->FromWGS3D_Ref(_coords);
  FromDatum3D_Ref(_coords);
}

std::string TGIS_CSGeographicCoordinateSystem::GetFullWKT() { return crs::GeographicWKT(*this); }
