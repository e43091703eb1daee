#pragma once

// The two-point equidistant projection of the sphere: distances from either of two control
// points are true.

#include "geodesy/projection_class.h"

class TGIS_CSProjEquidistantTwoPoint
    : public geodesy::ProjectionClass<TGIS_CSProjEquidistantTwoPoint> {
 public:
  TGIS_CSProjEquidistantTwoPoint(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_cp1 = 0, Q_sp1 = 0, Q_cp2 = 0, Q_sp2 = 0;
  double Q_cs = 0, Q_sc = 0, Q_ccs = 0;
  // Half the longitude difference of the points and half their angular distance z0.
  double Q_dlam2 = 0;
  double Q_hz0 = 0;
  double Q_thz0 = 0;
  double Q_rhshz0 = 0;
  double Q_r2z0 = 0;
  double Q_z02 = 0;
  // The base line's pole in the sphere's frame: cos and sin of its latitude, the longitude
  // offset along the base line and the longitude correction of the inverse.
  double Q_ca = 0, Q_sa = 0;
  double Q_lp = 0;
  double Q_lamc = 0;
};
