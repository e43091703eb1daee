#pragma once

// Lambert conformal conic on the ellipsoid and the sphere: two standard parallels (with a scale
// factor), one standard parallel equal to the latitude of origin, and the west-oriented variant
// whose eastings grow to the west.

#include "geodesy/projection_class.h"

class TGIS_CSProjLambertConformalConic
    : public geodesy::ProjectionClass<TGIS_CSProjLambertConformalConic, TGIS_CSProjAbstract> {
 public:
  TGIS_CSProjLambertConformalConic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_phi1 = 0;
  double Q_phi2 = 0;
  // Cone constant n and the constant F of the formulas.
  double Q_n = 0;
  double Q_c = 0;
  // Radius of the latitude of origin.
  double Q_rho0 = 0;
  // Radius of the last point.
  double Q_rho = 0;

  // After the validity: the whole globe but the cap round the pole away from the apex.
  void TakeConeGlobe();
};

class TGIS_CSProjLambertConformalConic_1SP
    : public geodesy::ProjectionClass<TGIS_CSProjLambertConformalConic_1SP,
                                      TGIS_CSProjLambertConformalConic> {
 public:
  TGIS_CSProjLambertConformalConic_1SP(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjLambertConformalConicWestOriented
    : public geodesy::ProjectionClass<TGIS_CSProjLambertConformalConicWestOriented,
                                      TGIS_CSProjLambertConformalConic_1SP> {
 public:
  TGIS_CSProjLambertConformalConicWestOriented(int _epsg, std::string_view _wkt);
};
