/*
 * Declares spherical projections built on the ProjectionClass template, with each class passing
 * itself as the argument. Those with a standard parallel keep a constant derived from it in a Q_
 * field: PrepareParams sets it and the projecting methods read it, so PrepareParams has to run
 * again after the parallel changes.
 */
#pragma once

// Small spherical world projections: Wagner II, III and VII, Winkel I and II. Wagner VII and
// Winkel II are forward only.

#include "geodesy/projection_class.h"

class TGIS_CSProjWagner_II : public geodesy::ProjectionClass<TGIS_CSProjWagner_II> {
 public:
  TGIS_CSProjWagner_II(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjWagner_III : public geodesy::ProjectionClass<TGIS_CSProjWagner_III> {
 public:
  TGIS_CSProjWagner_III(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // The x factor cos(phits) / cos(2 * phits / 3) for the standard parallel phits; 1 is its value
  // for the equator.
  double Q_C_x = 1;
};

class TGIS_CSProjWagner_VII : public geodesy::ProjectionClass<TGIS_CSProjWagner_VII> {
 public:
  TGIS_CSProjWagner_VII(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
};

class TGIS_CSProjWinkel_I : public geodesy::ProjectionClass<TGIS_CSProjWinkel_I> {
 public:
  TGIS_CSProjWinkel_I(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Cosine of the standard parallel, used by both directions, which have to see the same value for
  // a round trip to close.
  double Q_cosphi1 = 1;
};

class TGIS_CSProjWinkel_II : public geodesy::ProjectionClass<TGIS_CSProjWinkel_II> {
 public:
  TGIS_CSProjWinkel_II(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Weights the part of x that does not shrink towards the poles.
  double Q_cosphi1 = 1;
};
