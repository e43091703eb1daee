#pragma once

// Oblique Mercator whose central line crosses the centre at right angles to the meridian: the
// ellipsoid is mapped conformally onto a sphere tangent at the centre, the sphere is turned so
// that the centre lies on its equator, and the turned sphere is projected with normal Mercator.

#include "geodesy/projection_class.h"

class TGIS_CSProjSwissObliqueMercator
    : public geodesy::ProjectionClass<TGIS_CSProjSwissObliqueMercator> {
 public:
  TGIS_CSProjSwissObliqueMercator(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Additive constant and exponent of the conformal mapping, and e/2.
  double Q_K = 0;
  double Q_c = 0;
  double Q_hlf_e = 0;
  // Radius of the projection sphere times the scale factor, in units of a.
  double Q_kR = 0;
  // Cosine and sine of the conformal latitude of the centre.
  double Q_cosp0 = 0;
  double Q_sinp0 = 0;
};
