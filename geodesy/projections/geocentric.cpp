/*
 * Converts between geodetic and Earth-centred coordinates by handing the point to the datum's
 * ellipsoid. Both directions pass a small lambda to one template, which does the checking and
 * error reporting for them.
 */
#include "geodesy/projections/geocentric.h"

#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"

TGIS_CSProjGeocentric::TGIS_CSProjGeocentric(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, {});
  FIsXYZ = true;
  PrepareParams();
}

template <class Convert>
void TGIS_CSProjGeocentric::Convert3D(TGIS_Point3D& _coords, Convert _convert) {
  const bool usable = std::isfinite(_coords.X) && std::isfinite(_coords.Y) &&
                      std::isfinite(_coords.Z) && _coords.X != GIS_PROJ_INVALID &&
                      _coords.Y != GIS_PROJ_INVALID;
  // A missing datum or ellipsoid is reported as a domain error, like an unusable point.
  const TGIS_CSEllipsoid* ellipsoid = FDatum ? FDatum->Ellipsoid() : nullptr;
  if (!usable || !ellipsoid) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  // The conversion runs on a copy, so a non-finite result never reaches the caller's point; on
  // success only X, Y and Z are copied back and M stays as it came.
  TGIS_Point3D p = _coords;
  _convert(*ellipsoid, p);
  if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  FError = GIS_PROJ_ERROR_NONE;
  _coords.X = p.X;
  _coords.Y = p.Y;
  _coords.Z = p.Z;
}

void TGIS_CSProjGeocentric::Project3D_Ref(TGIS_Point3D& _coords) {
  Convert3D(_coords, [](const TGIS_CSEllipsoid& e, TGIS_Point3D& p) { e.ToGeocentric_Ref(p); });
}

void TGIS_CSProjGeocentric::Unproject3D_Ref(TGIS_Point3D& _coords) {
  Convert3D(_coords, [](const TGIS_CSEllipsoid& e, TGIS_Point3D& p) { e.ToGeodetic_Ref(p); });
}
