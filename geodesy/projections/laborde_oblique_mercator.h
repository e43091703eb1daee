#pragma once

// Laborde's oblique Mercator of the Madagascar grid: the ellipsoid is mapped conformally onto a
// sphere at the latitude of origin, the sphere is projected in a transverse-Mercator-like series,
// and a complex cubic correction turns the result to the azimuth of the initial line. The inverse
// is that of the forward series, followed from the origin; far out, where places share points,
// a place is projected only when the inverse takes its point back to it.

#include "geodesy/projection_class.h"

class TGIS_CSProjLabordeMadagaskar : public geodesy::ProjectionClass<TGIS_CSProjLabordeMadagaskar> {
 public:
  TGIS_CSProjLabordeMadagaskar(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Constants of the conformal sphere and the latitude of origin on it.
  double Q_A = 0;
  double Q_C = 0;
  double Q_p0s = 0;
  // Coefficients of the azimuth correction.
  double Q_Ca = 0;
  double Q_Cb = 0;
  // Radius of the conformal sphere times the scale factor, in units of a.
  double Q_kRg = 0;

 private:
  // The conformal-sphere latitude of an ellipsoidal latitude.
  double SphereLatitude(double _phi) const;
  // The point (units of a) of a place (longitude difference, latitude), and back.
  TGIS_Point PointOf(double _lam, double _phi) const;
  bool PlaceOf(double _x, double _y, double& _lam, double& _phi) const;
};
