#pragma once

// Spherical equal-area projections in an oblique aspect: the oblique cylindrical equal-area
// projection with its central line through a point at an azimuth, or through two points, and
// the oblated equal-area projection (two shape parameters and a rotation).

#include "geodesy/projection_class.h"

class TGIS_CSProjObliqueCylindricalEqualAreaAzimuth
    : public geodesy::ProjectionClass<TGIS_CSProjObliqueCylindricalEqualAreaAzimuth> {
 public:
  TGIS_CSProjObliqueCylindricalEqualAreaAzimuth(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // The oblique cylinder's pole: latitude and longitude.
  double Q_sinphi = 0, Q_cosphi = 1;
  double Q_singam = 0, Q_cosgam = 1;
  // 0: the central line through a point at an azimuth; 1: through two points.
  int Q_mode = 0;
};

class TGIS_CSProjObliqueCylindricalEqualAreaTwoPoint
    : public geodesy::ProjectionClass<TGIS_CSProjObliqueCylindricalEqualAreaTwoPoint,
                                      TGIS_CSProjObliqueCylindricalEqualAreaAzimuth> {
 public:
  TGIS_CSProjObliqueCylindricalEqualAreaTwoPoint(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjOblatedEqualArea : public geodesy::ProjectionClass<TGIS_CSProjOblatedEqualArea> {
 public:
  TGIS_CSProjOblatedEqualArea(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

 private:
  // The place (longitude from the central meridian, latitude) of a plane point in units of the
  // radius; Error is set where an arcsine's value lies beyond 1.
  TGIS_Point PlaceOf(double _x, double _y);

 protected:
  double Q_theta = 0;
  double Q_m = 1, Q_n = 1;
  double Q_two_r_m = 2, Q_two_r_n = 2;
  double Q_rm = 1, Q_rn = 1;
  double Q_hm = 0.5, Q_hn = 0.5;
  double Q_cp0 = 1, Q_sp0 = 0;
};
