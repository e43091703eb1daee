#include "geodesy/projections/forward_only_world.h"

#include "geodesy/angle_constants.h"

// None of these classes narrows the world extent of the base: without an inverse there is no
// band to keep the round trip inside, and the whole sphere has an image.

TGIS_CSProjAitof::TGIS_CSProjAitof(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjAitof::PrepareParams();
}

void TGIS_CSProjAitof::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_mode = 0;
}

void TGIS_CSProjAitof::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double cosphi = std::cos(phi);
  const double d = std::acos(cosphi * std::cos(lam / 2));
  double x = 0, y = 0;
  if (d != 0) {
    const double sind = std::sin(d);
    x = 2 * d * cosphi * std::sin(lam / 2) / sind;
    y = d * std::sin(phi) / sind;
  }
  if (Q_mode != 0) {
    x = (x + lam * Q_cosphi1) / 2;
    y = (y + phi) / 2;
  }
  ForwardEpilogue(_coords, x, y);
}

TGIS_CSProjWinkelTripel::TGIS_CSProjWinkelTripel(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
                    gppStandardParallel_1};
  FParameters.SetStandardParallel_1(50.46666666666667 * kDegree);
  TGIS_CSProjWinkelTripel::PrepareParams();
}

void TGIS_CSProjWinkelTripel::PrepareParams() {
  TGIS_CSProjAitof::PrepareParams();
  const double phi1 = FParameters.GetStandardParallel_1();
  if (phi1 == 0) {
    RejectParameters();
    return;
  }
  Q_cosphi1 = std::cos(phi1);
  Q_mode = 1;
}

TGIS_CSProjAugust::TGIS_CSProjAugust(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjAugust::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double t = std::tan(phi / 2);
  const double c1 = std::sqrt(1 - t * t);
  const double c = 1 + c1 * std::cos(lam / 2);
  const double x1 = std::sin(lam / 2) * c1 / c;
  const double y1 = t / c;
  const double xx = x1 * x1, yy = y1 * y1;
  ForwardEpilogue(_coords, 4.0 / 3 * x1 * (3 + xx - 3 * yy), 4.0 / 3 * y1 * (3 + 3 * xx - yy));
}

TGIS_CSProjLarrivee::TGIS_CSProjLarrivee(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjLarrivee::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, 0.5 * lam * (1 + std::sqrt(std::cos(phi))),
                  phi / (std::cos(phi / 2) * std::cos(lam / 6)));
}
