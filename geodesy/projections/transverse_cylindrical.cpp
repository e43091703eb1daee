#include "geodesy/projections/transverse_cylindrical.h"

// The central cylindrical has no inverse and keeps the base's whole-world extent; the two
// points 90 degrees from the central meridian on the equator have no image.

TGIS_CSProjTransverseCentralCylindrical::TGIS_CSProjTransverseCentralCylindrical(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjTransverseCentralCylindrical::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double b = std::cos(phi) * std::sin(lam);
  if (1 - b * b < 1e-10) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, b / std::sqrt(1 - b * b), std::atan2(std::tan(phi), std::cos(lam)));
}

TGIS_CSProjTransverseCylindricalEqualArea::TGIS_CSProjTransverseCylindricalEqualArea(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(
      gisProjectionTypeCylindrical,
      {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing, gppScaleFactor},
      geodesy::Figures::SphereOnly);
  TGIS_CSProjTransverseCylindricalEqualArea::PrepareParams();
}

void TGIS_CSProjTransverseCylindricalEqualArea::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  Q_rk0 = 1 / P_k0;
  SetValidityBounded(FParameters.GetCentralMeridian(), GIS_DEG_89_99, -GIS_DEG_179_99,
                     GIS_DEG_179_99, 0, GIS_DEG_89_99, -GIS_DEG_89_99, GIS_DEG_89_99);
  // The transverse cylinder takes the whole sphere: the far hemisphere lies beyond a quarter
  // turn of the central line.
  ProjectBeyondValidity();
}

void TGIS_CSProjTransverseCylindricalEqualArea::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, Q_rk0 * std::cos(phi) * std::sin(lam),
                  P_k0 * (std::atan2(std::tan(phi), std::cos(lam)) - P_phi0));
}

void TGIS_CSProjTransverseCylindricalEqualArea::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double t = y * Q_rk0 + P_phi0;
  const double u = x * P_k0;
  // A point beyond the map's side edges (|u| > 1) has no latitude.
  if (std::fabs(u) > 1) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double s = std::sqrt(1 - u * u);
  // The latitude from an arc tangent of the place's coordinates on the sphere, which keeps its
  // digits next to a pole where an arc sine of its sine does not.
  const double across = s * std::cos(t);
  InverseEpilogue(_coords, std::atan2(u, across),
                  std::atan2(s * std::sin(t), std::hypot(u, across)));
}
