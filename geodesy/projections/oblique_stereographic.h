#pragma once

// Oblique stereographic as a double projection: the ellipsoid is mapped conformally onto the
// Gauss sphere fitted at the latitude of origin, which is then projected stereographically about
// the origin.

#include "geodesy/projection_class.h"

class TGIS_CSProjObliqueStereographic
    : public geodesy::ProjectionClass<TGIS_CSProjObliqueStereographic, TGIS_CSProjAbstract> {
 public:
  TGIS_CSProjObliqueStereographic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Conformal-sphere latitude of the origin, its cosine and sine.
  double Q_phic0 = 0;
  double Q_cosc0 = 0;
  double Q_sinc0 = 0;
  // Twice the radius of the conformal sphere, in units of a.
  double Q_r2 = 0;
  // Exponent C and constant K of the conformal mapping, the eccentricity, and C*e/2.
  double Q_en_C = 0;
  double Q_en_K = 0;
  double Q_en_e = 0;
  double Q_en_ratexp = 0;
};
