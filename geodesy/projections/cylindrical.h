#pragma once

// Cylindrical projections besides Mercator: Cassini-Soldner (transverse, series on the
// ellipsoid), Lambert's cylindrical equal-area with a standard parallel and its fixed-parallel
// forms Behrmann and Gall orthographic, plate carree (equidistant cylindrical) and the central
// perspective cylindrical projection.

#include "geodesy/projection_class.h"

class TGIS_CSProjCassini : public geodesy::ProjectionClass<TGIS_CSProjCassini> {
 public:
  TGIS_CSProjCassini(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Meridian arc of the latitude of origin and the meridian coefficients.
  double Q_m0 = 0;
  TGIS_DoubleArray Q_en;

 private:
  // The ellipsoidal series, in units of a relative to the origin.
  TGIS_Point EllipsoidForward(double _lam, double _phi) const;
  TGIS_Point EllipsoidSeriesInverse(double _x, double _y);
  // Where Newton's method on the forward starts for a plane point.
  TGIS_Point EllipsoidStart(double _x, double _y);
  // The place whose series image is the plane point; false where there is none.
  bool EllipsoidInverse(double _x, double _y, TGIS_Point& _answer);
};

class TGIS_CSProjEqualAreaCylindrical
    : public geodesy::ProjectionClass<TGIS_CSProjEqualAreaCylindrical> {
 public:
  TGIS_CSProjEqualAreaCylindrical(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // Keeps the standard parallel in the store but out of reach of the parameter properties.
  void FixStandardParallel(double _phi);

  // Authalic q at the pole and the authalic coefficients.
  double Q_qp = 0;
  TGIS_DoubleArray Q_apa;
};

class TGIS_CSProjBehrmann
    : public geodesy::ProjectionClass<TGIS_CSProjBehrmann, TGIS_CSProjEqualAreaCylindrical> {
 public:
  TGIS_CSProjBehrmann(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjGallOrthographic
    : public geodesy::ProjectionClass<TGIS_CSProjGallOrthographic,
                                      TGIS_CSProjEqualAreaCylindrical> {
 public:
  TGIS_CSProjGallOrthographic(int _epsg, std::string_view _wkt);
};

// Sphere only.
class TGIS_CSProjPlateCarree : public geodesy::ProjectionClass<TGIS_CSProjPlateCarree> {
 public:
  TGIS_CSProjPlateCarree(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Cosine of the standard parallel.
  double Q_rc = 1;
};

// Sphere only.
class TGIS_CSProjCentralCylindrical
    : public geodesy::ProjectionClass<TGIS_CSProjCentralCylindrical> {
 public:
  TGIS_CSProjCentralCylindrical(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};
