#include "geodesy/projections/mercator.h"

#include "geodesy/angle_constants.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"

// ---------------------------------------------------------------------------------------------
// Mercator

TGIS_CSProjMercator::TGIS_CSProjMercator(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FRepeatsEachTurn = true;
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing,
                                           gppStandardParallel_1, gppScaleFactor});
  FParameters.SetScaleFactor(1);
  FParameters.SetStandardParallel_1(0);
  TGIS_CSProjMercator::PrepareParams();
}

void TGIS_CSProjMercator::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  if (semiMajor != 0 || semiMinor != 0) {
    const double A = semiMajor, B = semiMinor;
    const double f = (A - B) / A;
    const double F = f != 0 ? 1 / f : 0;
    if (!FEllipsoid || A != FEllipsoid->SemiMajor() || B != FEllipsoid->SemiMinor())
      UseEllipsoid(GisCSEllipsoidList()->Prepare(-1, "", A, F));
  }
  P_k0 = 1;
  const double phi1 = std::fabs(FParameters.GetStandardParallel_1());
  if (phi1 != 0) P_k0 = ParallelRadiusFactor(std::sin(phi1), std::cos(phi1), P_es);
  const double k = FParameters.GetScaleFactor();
  if (std::fabs(k) != 1) P_k0 = k;
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_86_99);
  // The extent is where the map is drawn: the formulas take every latitude short of the poles,
  // which they refuse, so a point beyond the extent's parallels is projected where it lies, not
  // moved onto the last one (which put a ship at 89 degrees some 220 km south).
  ProjectBeyondValidity();
}

void TGIS_CSProjMercator::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double x = 0, y = 0;
  if (P_es != 0) {
    if (std::fabs(phi) > kHalfPi || std::fabs(std::fabs(phi) - kHalfPi) <= 1e-10) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    x = P_k0 * lam;
    y = -P_k0 * std::log(ConformalFactorT(phi, std::sin(phi), P_e));
  } else {
    // Only the poles themselves lie at infinity, as on the ellipsoid: a place 1e-7 radian from
    // one lies 17 earth radii out. The isometric latitude from tan(phi), which keeps its digits
    // next to a pole where pi/4 + phi/2 does not.
    if (std::fabs(std::fabs(phi) - kHalfPi) <= 1e-10) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    x = P_k0 * lam;
    y = P_k0 * std::asinh(std::tan(phi));
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjMercator::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double phi;
  if (P_es != 0) {
    phi = LatitudeFromConformalT(std::exp(-y / P_k0), P_e);
    if (phi == GIS_PROJ_INVALID) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
  } else {
    phi = kHalfPi - 2 * std::atan(std::exp(-y / P_k0));
  }
  InverseEpilogue(_coords, x / P_k0, phi);
}

// ---------------------------------------------------------------------------------------------
// Spherical Mercator

TGIS_CSProjMercator_1SP_Spherical::TGIS_CSProjMercator_1SP_Spherical(int _epsg,
                                                                     std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParameters.SetScaleFactor(1);
  FParameters.SetStandardParallel_1(0);
  TGIS_CSProjMercator_1SP_Spherical::PrepareParams();
}

void TGIS_CSProjMercator_1SP_Spherical::PrepareParams() {
  const TGIS_CSEllipsoid* datumEllipsoid = FDatum ? FDatum->Ellipsoid() : nullptr;
  if (datumEllipsoid) semiMajor = semiMinor = datumEllipsoid->SemiMajor();
  TGIS_CSProjMercator::PrepareParams();
}

// ---------------------------------------------------------------------------------------------
// Miller cylindrical

TGIS_CSProjMillerCylindrical::TGIS_CSProjMillerCylindrical(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FRepeatsEachTurn = true;
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjMillerCylindrical::PrepareParams();
}

void TGIS_CSProjMillerCylindrical::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjMillerCylindrical::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, lam, 1.25 * std::log(std::tan(kQuarterPi + 0.4 * phi)));
}

void TGIS_CSProjMillerCylindrical::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  InverseEpilogue(_coords, x, (std::atan(std::exp(0.8 * y)) - kQuarterPi) * 2.5);
}
