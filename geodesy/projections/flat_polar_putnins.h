#pragma once

// Flat-polar world projections (quartic, parabolic, sine 2) and the Putnins family P2 to P6'
// with Werenskiold I, all on the sphere of radius a. Members that differ only in constants
// share their parent's formula.

#include "geodesy/projection_class.h"

class TGIS_CSProjFlatPolarQuartic : public geodesy::ProjectionClass<TGIS_CSProjFlatPolarQuartic> {
 public:
  TGIS_CSProjFlatPolarQuartic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjFlatPolarParabolic
    : public geodesy::ProjectionClass<TGIS_CSProjFlatPolarParabolic> {
 public:
  TGIS_CSProjFlatPolarParabolic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjFlatPolarSine2 : public geodesy::ProjectionClass<TGIS_CSProjFlatPolarSine2> {
 public:
  TGIS_CSProjFlatPolarSine2(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjPutnins_P2 : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P2> {
 public:
  TGIS_CSProjPutnins_P2(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

// x = C lam (1 - A phi^2), y = C phi.
class TGIS_CSProjPutnins_P3 : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P3> {
 public:
  TGIS_CSProjPutnins_P3(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_A = 0.4052847344;
};

class TGIS_CSProjPutnins_P3p
    : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P3p, TGIS_CSProjPutnins_P3> {
 public:
  TGIS_CSProjPutnins_P3p(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjPutnins_P4p : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P4p> {
 public:
  TGIS_CSProjPutnins_P4p(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_C_x = 0.874038744;
  double Q_C_y = 3.883251825;
};

class TGIS_CSProjWerenskiold_I
    : public geodesy::ProjectionClass<TGIS_CSProjWerenskiold_I, TGIS_CSProjPutnins_P4p> {
 public:
  TGIS_CSProjWerenskiold_I(int _epsg, std::string_view _wkt);
};

// x = C lam (A - B sqrt(1 + k phi^2)), y = C phi.
class TGIS_CSProjPutnins_P5 : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P5> {
 public:
  TGIS_CSProjPutnins_P5(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_A = 2;
  double Q_B = 1;
};

class TGIS_CSProjPutnins_P5p
    : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P5p, TGIS_CSProjPutnins_P5> {
 public:
  TGIS_CSProjPutnins_P5p(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjPutnins_P6 : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P6> {
 public:
  TGIS_CSProjPutnins_P6(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // theta where (A - r) theta - ln(theta + r) = s B, r = sqrt(1 + theta^2), for s = sin(phi).
  double AuxiliaryAngle(double _s) const;
  // How far theta lies below the top of f next to a pole at the top itself (P6's pointed
  // poles): the root u of f(top) - f(top - u) = B (1 - sin phi).
  double BelowPointedPole(double _phi) const;

  double Q_A = 4;
  double Q_B = 2.147143718212938;
  double Q_C_x = 1.01346;
  double Q_C_y = 0.9191;
  double Q_D = 2;
  // The auxiliary angle at the poles.
  double Q_pole = std::numbers::sqrt3;
  // The poles lie at the top of f, where its slope vanishes (P6, not P6').
  bool Q_pointed = true;
};

class TGIS_CSProjPutnins_P6p
    : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P6p, TGIS_CSProjPutnins_P6> {
 public:
  TGIS_CSProjPutnins_P6p(int _epsg, std::string_view _wkt);
};
