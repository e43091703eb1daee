#pragma once

// Transverse aspects of two cylindrical projections of the sphere: the central (perspective
// from the centre, forward only) and the equal-area one.

#include "geodesy/projection_class.h"

class TGIS_CSProjTransverseCentralCylindrical
    : public geodesy::ProjectionClass<TGIS_CSProjTransverseCentralCylindrical> {
 public:
  TGIS_CSProjTransverseCentralCylindrical(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};

class TGIS_CSProjTransverseCylindricalEqualArea
    : public geodesy::ProjectionClass<TGIS_CSProjTransverseCylindricalEqualArea> {
 public:
  TGIS_CSProjTransverseCylindricalEqualArea(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_rk0 = 1;
};
