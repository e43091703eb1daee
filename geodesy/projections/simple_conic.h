#pragma once

// Simple spherical conics fixed by two standard parallels: Euler, Tissot, Murdoch I, II and III,
// Vitkovsky I and the perspective conic. One class holds the formulas; the variant is a mode the
// others set with their defaults and validity.

#include "geodesy/projection_class.h"

class TGIS_CSProjEuler : public geodesy::ProjectionClass<TGIS_CSProjEuler> {
 public:
  TGIS_CSProjEuler(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  enum Mode {
    kEuler = 0,
    kMurdoch1 = 1,
    kMurdoch2 = 2,
    kMurdoch3 = 3,
    kPerspective = 4,
    kTissot = 5,
    kVitkovsky1 = 6
  };

  void PrepareParams() override;
  // Sets the variant and the standard parallels (degrees) and prepares again.
  void UseMode(Mode _mode, double _phi1_deg, double _phi2_deg);

  double Q_n = 0;
  double Q_rho_c = 0;
  double Q_rho_0 = 0;
  // Mean of the standard parallels.
  double Q_sig = 0;
  // Perspective conic: cot sigma and cos delta.
  double Q_c1 = 0;
  double Q_c2 = 0;
  Mode Q_mode = kEuler;
};

class TGIS_CSProjTissot : public geodesy::ProjectionClass<TGIS_CSProjTissot, TGIS_CSProjEuler> {
 public:
  TGIS_CSProjTissot(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjMurdoch_I
    : public geodesy::ProjectionClass<TGIS_CSProjMurdoch_I, TGIS_CSProjEuler> {
 public:
  TGIS_CSProjMurdoch_I(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjMurdoch_II
    : public geodesy::ProjectionClass<TGIS_CSProjMurdoch_II, TGIS_CSProjEuler> {
 public:
  TGIS_CSProjMurdoch_II(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjMurdoch_III
    : public geodesy::ProjectionClass<TGIS_CSProjMurdoch_III, TGIS_CSProjEuler> {
 public:
  TGIS_CSProjMurdoch_III(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjVitkovsky_I
    : public geodesy::ProjectionClass<TGIS_CSProjVitkovsky_I, TGIS_CSProjEuler> {
 public:
  TGIS_CSProjVitkovsky_I(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjPerspectiveConic
    : public geodesy::ProjectionClass<TGIS_CSProjPerspectiveConic, TGIS_CSProjEuler> {
 public:
  TGIS_CSProjPerspectiveConic(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};
