#pragma once

// Krovak oblique conformal conic: the ellipsoid is mapped conformally onto a sphere, the sphere
// is turned about an oblique axis and projected onto a cone. The variants differ in the output
// axes (south and west, or east and north) and in a fixed correction polynomial in metres.

#include "geodesy/projection_class.h"

class TGIS_CSProjKrovak : public geodesy::ProjectionClass<TGIS_CSProjKrovak> {
 public:
  TGIS_CSProjKrovak(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // The parameters and defaults of the variants, which have no axis scales and no rotation.
  void UseVariantParameters();

  double Q_phi1 = 0;
  double Q_am = 0;
  double Q_lonc = 0;
  double Q_phic = 0;
  // The constant t0 and the exponent B of the conformal sphere.
  double Q_k1 = 0;
  double Q_alph = 0;
  double Q_kx = 1;
  double Q_ky = 1;
  double Q_sinrot = 0;
  double Q_cosrot = 1;
  double Q_sinam = 0;
  double Q_cosam = 1;
  double Q_sinphic = 0;
  double Q_cosphic = 1;
  // Conformal latitude of the origin, the factor of its conformal mapping and A/a.
  double Q_u0 = 0;
  double Q_g = 0;
  double Q_n0 = 0;
  // Cone constant and the cone radius of the pseudo standard parallel.
  double Q_n = 0;
  double Q_ro0 = 0;
  // Output east and north (both axes negated) instead of south and west.
  bool Q_north = false;
  // The correction polynomial of the modified variants applies.
  bool Q_mod = false;
};

class TGIS_CSProjKrovakNorthOriented
    : public geodesy::ProjectionClass<TGIS_CSProjKrovakNorthOriented, TGIS_CSProjKrovak> {
 public:
  TGIS_CSProjKrovakNorthOriented(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjKrovakModified
    : public geodesy::ProjectionClass<TGIS_CSProjKrovakModified, TGIS_CSProjKrovak> {
 public:
  TGIS_CSProjKrovakModified(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjKrovakModifiedNorthOriented
    : public geodesy::ProjectionClass<TGIS_CSProjKrovakModifiedNorthOriented,
                                      TGIS_CSProjKrovakModified> {
 public:
  TGIS_CSProjKrovakModifiedNorthOriented(int _epsg, std::string_view _wkt);
};
