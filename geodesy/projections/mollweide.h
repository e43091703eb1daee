#pragma once

// Mollweide's equal-area projection and Wagner IV and V, which share its formula with other
// constants. Sphere of radius a.

#include "geodesy/projection_class.h"

class TGIS_CSProjMollweide : public geodesy::ProjectionClass<TGIS_CSProjMollweide> {
 public:
  TGIS_CSProjMollweide(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // The constants of the parallel of angle _p: Cx = 2r/pi, Cy = r/sin p, Cp = 2p + sin 2p with
  // r = sqrt(2 pi sin p / (2p + sin 2p)).
  void SetConstantsFromAngle(double _p);

  double Q_C_x = 0;
  double Q_C_y = 0;
  double Q_C_p = 0;
};

class TGIS_CSProjWagner_IV
    : public geodesy::ProjectionClass<TGIS_CSProjWagner_IV, TGIS_CSProjMollweide> {
 public:
  TGIS_CSProjWagner_IV(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjWagner_V
    : public geodesy::ProjectionClass<TGIS_CSProjWagner_V, TGIS_CSProjMollweide> {
 public:
  TGIS_CSProjWagner_V(int _epsg, std::string_view _wkt);
};
