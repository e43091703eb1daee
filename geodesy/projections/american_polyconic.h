#pragma once

// American polyconic: every parallel is an arc of the circle of its own tangent cone, and the
// central meridian is true to scale.

#include "geodesy/projection_class.h"

class TGIS_CSProjPolyconicAmerican : public geodesy::ProjectionClass<TGIS_CSProjPolyconicAmerican> {
 public:
  TGIS_CSProjPolyconicAmerican(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Meridian arc of the latitude of origin (ellipsoid), or minus that latitude (sphere).
  double Q_ml0 = 0;
  TGIS_DoubleArray Q_en;
};
