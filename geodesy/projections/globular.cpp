#include "geodesy/projections/globular.h"

#include "geodesy/angle_constants.h"

// Forward only: the classes keep the base's whole-world extent.

TGIS_CSProjBaconGlobular::TGIS_CSProjBaconGlobular(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjBaconGlobular::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double y = Q_bacn ? kHalfPi * std::sin(phi) : phi;
  double x = 0;
  if (lam != 0) {
    const double a = std::fabs(lam);
    if (Q_ortl && a >= kHalfPi) {
      // The outer arcs are half circles of radius pi/2; the margin of 1e-10 under the root
      // (the common one) keeps a pole that rounding puts just past pi/2 on the map, and moves
      // the pole itself by 1e-5 (where 1e-7 moved it by two kilometres).
      x = std::sqrt(2.4674011002723395 + 1e-10 - phi * phi) + a - kHalfPi;
    } else {
      // a - f + sqrt(f^2 - y^2), with f growing without bound towards the central meridian.
      const double f = 0.5 * (2.4674011002723395 / a + a);
      x = a - y * y / (f + std::sqrt(f * f - y * y));
    }
    if (lam < 0) x = -x;
  }
  ForwardEpilogue(_coords, x, y);
}

TGIS_CSProjApianGlobular_I::TGIS_CSProjApianGlobular_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_bacn = false;
  Q_ortl = false;
}

TGIS_CSProjOrteliusOval::TGIS_CSProjOrteliusOval(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_bacn = false;
  Q_ortl = true;
}
