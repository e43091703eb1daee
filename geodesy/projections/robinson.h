#pragma once

// Robinson's world projection: the parallels' lengths and distances from the equator are read
// from a table at every 5 degrees, between which a cubic per band interpolates. Sphere of
// radius a.

#include "geodesy/projection_class.h"

class TGIS_CSProjRobinson : public geodesy::ProjectionClass<TGIS_CSProjRobinson> {
 public:
  TGIS_CSProjRobinson(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};
