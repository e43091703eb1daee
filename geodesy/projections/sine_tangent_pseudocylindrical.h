#pragma once

// Spherical pseudocylindricals: the sine-or-tangent family (Kavraisky V, quartic authalic,
// McBryde-Thomas flat-polar sine 1, Foucaut), Urmaev's flat-polar sinusoidal with Wagner I,
// Urmaev V (forward only), Nell and Nell-Hammer.

#include "geodesy/projection_class.h"

// x = C_x lam cos phi / cos(C_p phi), y = C_y sin(C_p phi); or with the tangent,
// x = C_x lam cos phi cos^2(C_p phi), y = C_y tan(C_p phi).
class TGIS_CSProjKavraisky_V : public geodesy::ProjectionClass<TGIS_CSProjKavraisky_V> {
 public:
  TGIS_CSProjKavraisky_V(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_C_x = 0.899998670990378;
  double Q_C_y = 1.50488;
  double Q_C_p = 0.7383397691949881;
  int Q_tan_mode = 0;
};

class TGIS_CSProjQuarticAuthalic
    : public geodesy::ProjectionClass<TGIS_CSProjQuarticAuthalic, TGIS_CSProjKavraisky_V> {
 public:
  TGIS_CSProjQuarticAuthalic(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjFlatPolarSine1
    : public geodesy::ProjectionClass<TGIS_CSProjFlatPolarSine1, TGIS_CSProjKavraisky_V> {
 public:
  TGIS_CSProjFlatPolarSine1(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjFoucautPseudocylindrical
    : public geodesy::ProjectionClass<TGIS_CSProjFoucautPseudocylindrical, TGIS_CSProjKavraisky_V> {
 public:
  TGIS_CSProjFoucautPseudocylindrical(int _epsg, std::string_view _wkt);
};

// theta = asin(n sin phi), x = C_x lam cos theta, y = C_y theta; n is the scale factor.
class TGIS_CSProjUrmaevFlatPolarSinusoidal
    : public geodesy::ProjectionClass<TGIS_CSProjUrmaevFlatPolarSinusoidal> {
 public:
  TGIS_CSProjUrmaevFlatPolarSinusoidal(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_C_y = 1.139753528477;
  double Q_n = 1;
};

// The Urmaev flat-polar sinusoidal with n fixed at sqrt(3)/2.
class TGIS_CSProjWagner_I
    : public geodesy::ProjectionClass<TGIS_CSProjWagner_I, TGIS_CSProjUrmaevFlatPolarSinusoidal> {
 public:
  TGIS_CSProjWagner_I(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjUrmaev_V : public geodesy::ProjectionClass<TGIS_CSProjUrmaev_V> {
 public:
  TGIS_CSProjUrmaev_V(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  double Q_m = 0;
  double Q_rmn = 0;
  double Q_q3 = 0.3333333333333333;
  double Q_n = 0.8;
};

class TGIS_CSProjNell : public geodesy::ProjectionClass<TGIS_CSProjNell> {
 public:
  TGIS_CSProjNell(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjNellHammer : public geodesy::ProjectionClass<TGIS_CSProjNellHammer> {
 public:
  TGIS_CSProjNellHammer(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};
