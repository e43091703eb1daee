/*
 * Converts points between plane coordinates in a linear unit and geographic radians on the
 * system's datum, or WGS 84, by chaining unit scaling, a map projection and a datum shift.
 * Construction resolves the registry codes and stores the parameters; the projection itself is
 * built on first use and then shared by every conversion. Toward the datum, units become metres
 * before the projection is undone; away from it, projecting comes first and the division by the
 * unit last. Each conversion leaves its outcome in FError, which the WGS 84 steps read to decide
 * whether to go on.
 */
#include "crs/projected_coordinate_system.h"

#include <cmath>

#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/wkt_writer.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "geodesy/datum.h"
#include "geodesy/definition_checks.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

// Shared by construction and by the first use of a deferred definition, so both raise the same
// error.
[[noreturn]] void projectionNotFound(int _projection) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_PROJECTION_NOEXIST), "", _projection);
}

}  // namespace

TGIS_CSProjectedCoordinateSystem::TGIS_CSProjectedCoordinateSystem(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters)
    : TGIS_CSProjectedCoordinateSystem(_epsg, _wkt, _geogcs, _units, _projection, _parameters,
                                       false, 0) {}

TGIS_CSProjectedCoordinateSystem::TGIS_CSProjectedCoordinateSystem(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters, bool _reversed, int /*_area*/)
    : TGIS_CSCoordinateSystem(_epsg, _wkt) {
  define(_geogcs, _units, _projection, _parameters, _reversed, true);
}

// Drops only the demand that the projection code be registered: parameters of a registered
// projection are still checked, and an unknown geographic system or unit still raises.
TGIS_CSProjectedCoordinateSystem::TGIS_CSProjectedCoordinateSystem(
    int _epsg, std::string_view _wkt, DeferredProjectionCheck, int _geogcs, int _units,
    int _projection, const TGIS_CSProjParameters& _parameters, bool _reversed, int /*_area*/)
    : TGIS_CSCoordinateSystem(_epsg, _wkt) {
  define(_geogcs, _units, _projection, _parameters, _reversed, false);
}

void TGIS_CSProjectedCoordinateSystem::define(int _geogcs, int _units, int _projection,
                                              const TGIS_CSProjParameters& _parameters,
                                              bool _reversed, bool _require_projection) {
  FReversedCoordinates = _reversed;

  FGeocs = GisCSGeographicCoordinateSystemList()->ByEPSG(_geogcs);
  if (!FGeocs) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_GEOCS_NOEXIST), "", _geogcs);

  const TGIS_CSProjAbstract* prototype = GisCSProjList()->ByEPSG(_projection);
  if (!prototype && _require_projection) projectionNotFound(_projection);
  // Checks the parameters as the definition gives them, before the prime meridian is added to the
  // longitudes below. An unregistered projection has no parameter set to check against.
  if (prototype) geodesy::CheckProjectionParameters(prototype->ParametersSet(), _parameters);
  // Kept even when no prototype was found, because Projection() looks the code up again.
  FProjectionEPSG = _projection;

  FUnits = GisCSUnitsList()->ByEPSG(_units);
  if (!FUnits) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_UNITS_NOEXIST), "", _units);

  FProjectionParams.SetParameters(_parameters);
  if (prototype) FProjectionParamsSet = prototype->ParametersSet();

  // Moves longitudes from the definition's prime meridian to Greenwich: with a meridian of 0.04, a
  // central meridian given as 0.05 is stored as 0.09, and one given as 0 as 0.04. This must follow
  // SetParameters, which would overwrite the sums.
  const double meridian = FGeocs->PrimeMeridian()->Longitude();
  for (TGIS_CSProjParameter p : crs::kLongitudeParameters) {
    const double given = _parameters.Get(p);
    // Tests the value passed in, not the stored one: a parameter left out as NaN must not turn
    // into a longitude at the prime meridian.
    if (!std::isnan(given)) FProjectionParams.Set(p, given + meridian);
  }
}

TGIS_CSProjectedCoordinateSystem::~TGIS_CSProjectedCoordinateSystem() = default;

TGIS_CSProjAbstract* TGIS_CSProjectedCoordinateSystem::Projection() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished projection and needs no lock.
  if (TGIS_CSProjAbstract* built = FProjectionBuilt.load(std::memory_order_acquire)) return built;
  const std::lock_guard<std::mutex> lock(FProjectionLock);
  // Another thread may have built it while this one waited for the lock.
  if (FProjection) return FProjection.get();
  const TGIS_CSProjAbstract* prototype = GisCSProjList()->ByEPSG(FProjectionEPSG);
  if (!prototype) projectionNotFound(FProjectionEPSG);
  // Works on a copy, since parameters and datum are set on it and the registry's prototype serves
  // other systems too.
  std::unique_ptr<TGIS_CSProjAbstract> built = prototype->CreateCopy();
  built->SetParameters(FProjectionParams.GetParameters());
  built->SetDatum(FGeocs->Datum());  // prepares: no point will find it unprepared
  FProjection = std::move(built);
  // Published last. If a step above raises, nothing is stored and the next call tries again.
  FProjectionBuilt.store(FProjection.get(), std::memory_order_release);
  return FProjection.get();
}

// A source that is not projected passes on only what the base class copies; the projection and its
// parameters here stay as they were.
void TGIS_CSProjectedCoordinateSystem::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSCoordinateSystem::Assign(_source);
  if (const auto* src = dynamic_cast<const TGIS_CSProjectedCoordinateSystem*>(&_source)) {
    FGeocs = src->FGeocs;
    FProjectionEPSG = src->FProjectionEPSG;
    FProjectionParams = src->FProjectionParams;
    FProjectionParamsSet = src->FProjectionParamsSet;
    FUnits = src->FUnits;
    // Each system owns its projection; this one builds its own from the copied definition.
    const std::lock_guard<std::mutex> lock(FProjectionLock);
    // The published pointer is cleared before the object it points to is destroyed.
    FProjectionBuilt.store(nullptr, std::memory_order_release);
    FProjection.reset();
  }
}

const TGIS_CSDatum* TGIS_CSProjectedCoordinateSystem::RoadDatum() const { return FGeocs->Datum(); }

void TGIS_CSProjectedCoordinateSystem::ToDatum3D_Ref(TGIS_Point3D& _coords) {
  // Fetched before the coordinates are touched, so a projection that cannot be built raises with
  // the point unchanged.
  TGIS_CSProjAbstract& prj = projection();
  // Metres per unit: with a factor of 0.3048, an X of 1000 becomes 304.8, the metres the
  // projection works in. Z is scaled as well, unlike in ToGeocs3D.
  const double factor = FUnits->Factor();
  _coords.X *= factor;
  _coords.Y *= factor;
  _coords.Z *= factor;
  prj.Unproject3D_Ref(_coords);
  FError = prj.Error();
}

void TGIS_CSProjectedCoordinateSystem::FromDatum3D_Ref(TGIS_Point3D& _coords) {
  TGIS_CSProjAbstract& prj = projection();
  prj.Project3D_Ref(_coords);
  const int error = prj.Error();
  FError = error;
  // A refused point is returned undivided: 1.7e308 / 0.3048 would overflow to infinity and no
  // longer match the failure value.
  if (error != GIS_CS_ERROR_NONE) return;
  const double factor = FUnits->Factor();
  // Metres, the usual unit, are the projection's own: three divisions saved on every point.
  if (factor == 1) return;
  _coords.X /= factor;
  _coords.Y /= factor;
  _coords.Z /= factor;
}

void TGIS_CSProjectedCoordinateSystem::ToDatum3D_Array(std::span<TGIS_Point3D> _coords,
                                                       std::span<int> _outcomes) {
  TGIS_CSProjAbstract& prj = projection();
  const double factor = FUnits->Factor();
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    // Points that failed in an earlier step keep their coordinates. `_outcomes` needs an entry for
    // each point.
    if (_outcomes[i] != GIS_CS_ERROR_NONE) continue;
    _coords[i].X *= factor;
    _coords[i].Y *= factor;
    _coords[i].Z *= factor;
  }
  prj.Unproject3D_Array(_coords, _outcomes);
  FError = prj.Error();
}

void TGIS_CSProjectedCoordinateSystem::FromDatum3D_Array(std::span<TGIS_Point3D> _coords,
                                                         std::span<int> _outcomes) {
  TGIS_CSProjAbstract& prj = projection();
  prj.Project3D_Array(_coords, _outcomes);
  FError = prj.Error();
  const double factor = FUnits->Factor();
  if (factor == 1) return;
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    // Read after projecting, so points refused by this projection are skipped along with those
    // that failed earlier.
    if (_outcomes[i] != GIS_CS_ERROR_NONE) continue;
    _coords[i].X /= factor;
    _coords[i].Y /= factor;
    _coords[i].Z /= factor;
  }
}

// A point the projection refuses keeps what the projection left: no datum shift follows.
void TGIS_CSProjectedCoordinateSystem::ToWGS3D_Ref(TGIS_Point3D& _coords) {
  ToDatum3D_Ref(_coords);
  if (FError == GIS_CS_ERROR_NONE) FGeocs->Datum()->ToWGS3D_Ref(_coords);
}

void TGIS_CSProjectedCoordinateSystem::FromWGS3D_Ref(TGIS_Point3D& _coords) {
  // The shift comes first because the projection expects radians on its own datum; FromDatum3D_Ref
  // then sets FError.
  FGeocs->Datum()->FromWGS3D_Ref(_coords);
  FromDatum3D_Ref(_coords);
}

TGIS_Point3D TGIS_CSProjectedCoordinateSystem::ToGeocs3D(const TGIS_Point3D& _coords) {
  // Cleared first, since below FError is written only on failure.
  FError = GIS_CS_ERROR_NONE;
  TGIS_CSProjAbstract& prj = projection();
  TGIS_Point3D p = _coords;
  // Only X and Y are scaled; Z goes to the projection as given.
  p.X *= FUnits->Factor();
  p.Y *= FUnits->Factor();
  prj.Unproject3D_Ref(p);
  if (prj.Error() != GIS_CS_ERROR_NONE) {
    FError = prj.Error();
    return p;
  }
  FGeocs->Datum()->ToWGS3D_Ref(p);
  // Radians per angular unit: for degrees, about 0.0174533, so 0.5 radians comes out as about
  // 28.65.
  const double angular = FGeocs->Units()->Factor();
  p.X /= angular;
  p.Y /= angular;
  return p;
}

TGIS_Point3D TGIS_CSProjectedCoordinateSystem::FromGeocs3D(const TGIS_Point3D& _coords) {
  FError = GIS_CS_ERROR_NONE;
  TGIS_CSProjAbstract& prj = projection();
  TGIS_Point3D p = _coords;
  // The steps of ToGeocs3D in reverse: to radians, from WGS 84 to the system's datum, through the
  // projection, then from metres to the unit.
  const double angular = FGeocs->Units()->Factor();
  p.X *= angular;
  p.Y *= angular;
  FGeocs->Datum()->FromWGS3D_Ref(p);
  prj.Project3D_Ref(p);
  if (prj.Error() != GIS_CS_ERROR_NONE) {
    FError = prj.Error();
    // Returns before the division by the unit, so the projection's failure value reaches the
    // caller unscaled.
    return p;
  }
  p.X /= FUnits->Factor();
  p.Y /= FUnits->Factor();
  return p;
}

// The 2D forms return what the projection left on failure (1.7e308), never an unset value.
TGIS_Point TGIS_CSProjectedCoordinateSystem::ToGeocs(const TGIS_Point& _coords) {
  // Goes through the 3D form, so both forms share one path and set FError alike.
  return GisPoint3DTo2D(ToGeocs3D(GisPointTo3D(_coords)));
}

TGIS_Point TGIS_CSProjectedCoordinateSystem::FromGeocs(const TGIS_Point& _coords) {
  return GisPoint3DTo2D(FromGeocs3D(GisPointTo3D(_coords)));
}

std::string TGIS_CSProjectedCoordinateSystem::GetFullWKT() { return crs::ProjectedWKT(*this); }
