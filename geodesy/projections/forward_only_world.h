#pragma once

// World projections of the sphere with a forward formula only: Aitoff, Winkel tripel (the mean of
// Aitoff and the equirectangular projection of a standard parallel), August's epicycloidal and
// Larrivee's. Aitoff and Winkel tripel are inverted by Newton's steps on the forward; the inverse
// of the other two reports Error 100.

#include "geodesy/projection_class.h"

class TGIS_CSProjAitof : public geodesy::ProjectionClass<TGIS_CSProjAitof> {
 public:
  TGIS_CSProjAitof(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // The point (units of the radius) of a place (longitude difference, latitude).
  TGIS_Point PointOf(double _lam, double _phi) const;

  double Q_cosphi1 = 1;
  // 0 for Aitoff, 1 for Winkel tripel.
  double Q_mode = 0;
};

class TGIS_CSProjWinkelTripel
    : public geodesy::ProjectionClass<TGIS_CSProjWinkelTripel, TGIS_CSProjAitof> {
 public:
  TGIS_CSProjWinkelTripel(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjAugust : public geodesy::ProjectionClass<TGIS_CSProjAugust> {
 public:
  TGIS_CSProjAugust(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};

class TGIS_CSProjLarrivee : public geodesy::ProjectionClass<TGIS_CSProjLarrivee> {
 public:
  TGIS_CSProjLarrivee(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};
