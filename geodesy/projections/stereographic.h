#pragma once

// Conformal azimuthal (stereographic) projection through the conformal latitude: a general class
// for the polar, equatorial and oblique aspects on the ellipsoid and the sphere, and the polar
// variants A (scale factor at the pole), B (standard parallel), C (false origin on the standard
// parallel) and Universal Polar Stereographic.

#include "geodesy/projection_class.h"

class TGIS_CSProjStereographic
    : public geodesy::ProjectionClass<TGIS_CSProjStereographic, TGIS_CSProjAbstract> {
 public:
  TGIS_CSProjStereographic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

  // The scale factor at the pole of the polar aspect whose scale is true on the parallel
  // `_phits` (radians, either hemisphere; off the pole) for the eccentricity `_e`: a definition
  // by its standard parallel stated by a scale factor instead.
  static double PoleScaleFactor(double _phits, double _e);

 protected:
  void PrepareParams() override;
  // The validity of the north or south polar aspect.
  void SetPolarValidity(bool _north);

  // Latitude of true scale.
  double Q_phits = 0;
  // Sine and cosine of the conformal latitude of the centre.
  double Q_sinX1 = 0;
  double Q_cosX1 = 0;
  // Radius factor of the aspect.
  double Q_akm1 = 0;
  // Northing of the false origin of variant C in units of a; 0 otherwise.
  double Q_mf = 0;
  // 0 north polar, 1 south polar, 2 equatorial, 3 oblique.
  int Q_mode = 0;
};

class TGIS_CSProjPolarStereographic
    : public geodesy::ProjectionClass<TGIS_CSProjPolarStereographic, TGIS_CSProjStereographic> {
 public:
  TGIS_CSProjPolarStereographic(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjPolarStereographic_B
    : public geodesy::ProjectionClass<TGIS_CSProjPolarStereographic_B, TGIS_CSProjStereographic> {
 public:
  TGIS_CSProjPolarStereographic_B(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjPolarStereographic_C
    : public geodesy::ProjectionClass<TGIS_CSProjPolarStereographic_C, TGIS_CSProjStereographic> {
 public:
  TGIS_CSProjPolarStereographic_C(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

// Steered by the sign of the latitude of origin alone.
class TGIS_CSProjUniversalPolarStereographic
    : public geodesy::ProjectionClass<TGIS_CSProjUniversalPolarStereographic,
                                      TGIS_CSProjStereographic> {
 public:
  TGIS_CSProjUniversalPolarStereographic(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};
