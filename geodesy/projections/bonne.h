#pragma once

// Bonne pseudoconic projection (ellipsoidal through the meridian arc), its south-oriented form
// with both axes reversed, and Werner's, which is Bonne with the standard parallel at the pole.

#include "geodesy/projection_class.h"

class TGIS_CSProjBonne : public geodesy::ProjectionClass<TGIS_CSProjBonne> {
 public:
  TGIS_CSProjBonne(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_phi1 = 0;
  // Sphere: cot phi1. Ellipsoid: cos phi1 / (sqrt(1 - e^2 sin^2 phi1) sin phi1), and the
  // meridian arc of phi1.
  double Q_cphi1 = 0;
  double Q_am1 = 0;
  double Q_m1 = 0;
  TGIS_DoubleArray Q_en;
};

class TGIS_CSProjBonneSouthOriented
    : public geodesy::ProjectionClass<TGIS_CSProjBonneSouthOriented, TGIS_CSProjBonne> {
 public:
  TGIS_CSProjBonneSouthOriented(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjWerner : public geodesy::ProjectionClass<TGIS_CSProjWerner, TGIS_CSProjBonne> {
 public:
  TGIS_CSProjWerner(int _epsg, std::string_view _wkt);
};
