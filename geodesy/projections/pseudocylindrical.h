#pragma once

// Pseudocylindrical world projections: the sinusoidal (ellipsoidal through the meridian arc, and
// spherical) with its spherical relatives Eckert VI and McBryde-Thomas flat-polar sinusoidal; the
// Eckert III family (Putnins P1, Wagner VI and Kavraisky VII differ only in four constants);
// Eckert I, II, IV, V and the loximuthal. All but the sinusoidal itself work on the sphere of
// radius a whatever the datum.

#include "geodesy/projection_class.h"

class TGIS_CSProjSinusoidal : public geodesy::ProjectionClass<TGIS_CSProjSinusoidal> {
 public:
  TGIS_CSProjSinusoidal(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // Fixes the spherical family member: m theta + sin theta = n sin phi, and the sphere forced.
  void UseSphericalForm(double _m, double _n);

  TGIS_DoubleArray Q_en;
  double Q_m = 0;
  double Q_n = 1;
  double Q_C_x = 1;
  double Q_C_y = 1;
  bool Q_sphr = false;
};

class TGIS_CSProjEckert_VI
    : public geodesy::ProjectionClass<TGIS_CSProjEckert_VI, TGIS_CSProjSinusoidal> {
 public:
  TGIS_CSProjEckert_VI(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjFlatPolarSinusoidal
    : public geodesy::ProjectionClass<TGIS_CSProjFlatPolarSinusoidal, TGIS_CSProjSinusoidal> {
 public:
  TGIS_CSProjFlatPolarSinusoidal(int _epsg, std::string_view _wkt);
};

// x = C_x lam (A + sqrt(1 - B phi^2)), y = C_y phi.
class TGIS_CSProjEckert_III : public geodesy::ProjectionClass<TGIS_CSProjEckert_III> {
 public:
  TGIS_CSProjEckert_III(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  void SetConstants(double _cx, double _cy, double _a, double _b);

  double Q_C_x = 0.4222382003157712;
  double Q_C_y = 0.8444764006315424;
  double Q_A = 1;
  double Q_B = 0.4052847345693511;
};

class TGIS_CSProjPutnins_P1
    : public geodesy::ProjectionClass<TGIS_CSProjPutnins_P1, TGIS_CSProjEckert_III> {
 public:
  TGIS_CSProjPutnins_P1(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjWagner_VI
    : public geodesy::ProjectionClass<TGIS_CSProjWagner_VI, TGIS_CSProjEckert_III> {
 public:
  TGIS_CSProjWagner_VI(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjKavraisky_VII
    : public geodesy::ProjectionClass<TGIS_CSProjKavraisky_VII, TGIS_CSProjEckert_III> {
 public:
  TGIS_CSProjKavraisky_VII(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjEckert_I : public geodesy::ProjectionClass<TGIS_CSProjEckert_I> {
 public:
  TGIS_CSProjEckert_I(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjEckert_II : public geodesy::ProjectionClass<TGIS_CSProjEckert_II> {
 public:
  TGIS_CSProjEckert_II(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjEckert_IV : public geodesy::ProjectionClass<TGIS_CSProjEckert_IV> {
 public:
  TGIS_CSProjEckert_IV(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjEckert_V : public geodesy::ProjectionClass<TGIS_CSProjEckert_V> {
 public:
  TGIS_CSProjEckert_V(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjLoximuthal : public geodesy::ProjectionClass<TGIS_CSProjLoximuthal> {
 public:
  TGIS_CSProjLoximuthal(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_phi1 = 0;
  double Q_cosphi1 = 1;
  // tan(phi1/2 + pi/4).
  double Q_tanphi1 = 1;
};
