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
