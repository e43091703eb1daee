#pragma once

// Spherical world projections with fixed shape constants: Gall's stereographic cylindrical
// projection, Lagrange's conformal world in a circle and Hammer's equal-area projection. The
// last two are forward only.

#include "geodesy/projection_class.h"

class TGIS_CSProjGallStereographic : public geodesy::ProjectionClass<TGIS_CSProjGallStereographic> {
 public:
  TGIS_CSProjGallStereographic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjLagrange : public geodesy::ProjectionClass<TGIS_CSProjLagrange> {
 public:
  TGIS_CSProjLagrange(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_rw = 1;
  double Q_hrw = 0.5;
  double Q_a1 = 0;
};

class TGIS_CSProjHammer : public geodesy::ProjectionClass<TGIS_CSProjHammer> {
 public:
  TGIS_CSProjHammer(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_w = 0.5;
  double Q_m = 2;
  double Q_rm = 1;
};
