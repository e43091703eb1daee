#pragma once

// Polyconic-type projections: the rectangular polyconic and Nicolosi's globular (spherical,
// forward only), and the polyconic of the International Map of the World (ellipsoidal, inverted
// by iteration).

#include "geodesy/projection_class.h"

class TGIS_CSProjRectangularPolyconic
    : public geodesy::ProjectionClass<TGIS_CSProjRectangularPolyconic> {
 public:
  TGIS_CSProjRectangularPolyconic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_phi1 = 0;
  double Q_fxb = 0;
  double Q_fxa = 0;
};

class TGIS_CSProjNicolosiGlobular : public geodesy::ProjectionClass<TGIS_CSProjNicolosiGlobular> {
 public:
  TGIS_CSProjNicolosiGlobular(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjInternationalMapWorldPolyconic
    : public geodesy::ProjectionClass<TGIS_CSProjInternationalMapWorldPolyconic> {
 public:
  TGIS_CSProjInternationalMapWorldPolyconic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

 private:
  // The image of (lam, phi) in units of the semi-major axis; _yc is the ordinate of the first
  // standard parallel on the meridian lam, which the inverse interpolates against.
  bool PointAt(double _lam, double _phi, double& _x, double& _y, double& _yc) const;
  // The place of a plane point (units of the semi-major axis); false where the steps do not
  // settle.
  bool PlaceOf(double _x, double _y, double& _lam, double& _phi) const;
  // Newton's steps from (_lam, _phi) to the place whose point is (_x, _y); false when they do not
  // settle within the inverse's tolerance.
  bool Settle(double _x, double _y, double& _lam, double& _phi) const;

  // The central meridian's arc maps linearly onto the image of the central meridian.
  double Q_P = 0;
  double Q_Pp = 0;
  double Q_Q = 0;
  double Q_Qp = 0;
  double Q_R_1 = 0;
  double Q_R_2 = 0;
  double Q_sphi_1 = 0;
  double Q_sphi_2 = 0;
  double Q_C2 = 0;
  double Q_phi_1 = 0;
  double Q_phi_2 = 0;
  // Distance of the two true meridians from the central one.
  double Q_lam_1 = 0;
  TGIS_DoubleArray Q_en;
};
