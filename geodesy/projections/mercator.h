#pragma once

// Normal cylindrical projections: Mercator on the ellipsoid or the sphere (one standard parallel
// or a scale factor), spherical Mercator on the datum's semi-major axis, and Miller cylindrical.

#include "geodesy/projection_class.h"

class TGIS_CSProjMercator
    : public geodesy::ProjectionClass<TGIS_CSProjMercator, TGIS_CSProjAbstract> {
 public:
  TGIS_CSProjMercator(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Axes of a substitute figure used instead of the datum's ellipsoid; 0 = none.
  double semiMinor = 0;
  double semiMajor = 0;
};

// Projects on a sphere whose radius is the semi-major axis of the datum's ellipsoid; the datum
// itself (and so its shift) is kept.
class TGIS_CSProjMercator_1SP_Spherical
    : public geodesy::ProjectionClass<TGIS_CSProjMercator_1SP_Spherical, TGIS_CSProjMercator> {
 public:
  TGIS_CSProjMercator_1SP_Spherical(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

// Spherical formula on radius a whatever the ellipsoid.
class TGIS_CSProjMillerCylindrical
    : public geodesy::ProjectionClass<TGIS_CSProjMillerCylindrical, TGIS_CSProjAbstract> {
 public:
  TGIS_CSProjMillerCylindrical(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};
