#pragma once

// Modified stereographic projections: the oblique stereographic projection of the conformal
// sphere followed by a complex polynomial that spreads the scale error over a chosen region.
// Miller's and Lee's oblated forms, the 48-state and 50-state US forms and Alaska's; the last
// three work on a figure of their own that replaces the datum's inside the projection. Places
// beyond the region are projected where they lie as far as the polynomial names them: a place
// whose point the inverse gives back elsewhere (far out the polynomial folds) is refused.

#include <vector>

#include "geodesy/projection_class.h"

class TGIS_CSProjMillerOblatedStereographic
    : public geodesy::ProjectionClass<TGIS_CSProjMillerOblatedStereographic> {
 public:
  TGIS_CSProjMillerOblatedStereographic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // Takes the centre (degrees) as the central meridian and latitude of origin.
  void SetCentre(double _lon_deg, double _lat_deg);
  // Works on the fixed figure of semi-major axis _a and squared eccentricity _es, whatever the
  // datum, centred on the conformal latitude of the latitude of origin.
  void UseFigure(double _a, double _es);
  // The place (longitude difference, latitude) of a plane point in units of the figure's
  // radius; false when the steps do not settle or the point lies beyond the projection's.
  bool PlaceOf(double _x, double _y, double& _lam, double& _phi);
  // Takes every place where it lies; called last by each class's preparation.
  void ProjectEveryPlace() { ProjectBeyondValidity(); }

  // The polynomial's coefficients C[0..n] as complex numbers (X real, Y imaginary).
  std::vector<TGIS_Point> Q_zcoeff;
  // Cosine and sine of the conformal latitude of the centre.
  double Q_cchio = 1;
  double Q_schio = 0;
};

class TGIS_CSProjLeeOblatedStereographic
    : public geodesy::ProjectionClass<TGIS_CSProjLeeOblatedStereographic,
                                      TGIS_CSProjMillerOblatedStereographic> {
 public:
  TGIS_CSProjLeeOblatedStereographic(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

// Always on the sphere of radius 6370997 m.
class TGIS_CSProjGS48
    : public geodesy::ProjectionClass<TGIS_CSProjGS48, TGIS_CSProjMillerOblatedStereographic> {
 public:
  TGIS_CSProjGS48(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

// Clarke 1866 on an ellipsoidal datum, the sphere of radius 6370997 m on a spherical one, each
// with its own coefficients.
class TGIS_CSProjGS50
    : public geodesy::ProjectionClass<TGIS_CSProjGS50, TGIS_CSProjMillerOblatedStereographic> {
 public:
  TGIS_CSProjGS50(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

// Figures as for the 50 states.
class TGIS_CSProjModifiedStererographicsForAlaska
    : public geodesy::ProjectionClass<TGIS_CSProjModifiedStererographicsForAlaska,
                                      TGIS_CSProjMillerOblatedStereographic> {
 public:
  TGIS_CSProjModifiedStererographicsForAlaska(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};
