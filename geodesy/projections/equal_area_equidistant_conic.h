#pragma once

// Conic projections that keep areas (Albers, and Lambert's equal-area conic with its second
// parallel at a pole) or distances along the meridians (equidistant conic).

#include "geodesy/projection_class.h"

class TGIS_CSProjAlbers : public geodesy::ProjectionClass<TGIS_CSProjAlbers> {
 public:
  TGIS_CSProjAlbers(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_phi1 = 0;
  double Q_phi2 = 0;
  // Cone constant, twice it (sphere), the constant C and 1/n.
  double Q_n = 0;
  double Q_n2 = 0;
  double Q_c = 0;
  double Q_dd = 0;
  // Radius of the origin parallel, the authalic q at the pole (2 on the sphere), and the squares
  // of the north and south poles' radii over 1/n (c - n qp and c + n qp; 0 at the apex).
  double Q_rho0 = 0;
  double Q_ec = 0;
  double Q_north = 0;
  double Q_south = 0;
};

// Albers with the second standard parallel at the pole of the first one's hemisphere.
class TGIS_CSProjLambert : public geodesy::ProjectionClass<TGIS_CSProjLambert, TGIS_CSProjAlbers> {
 public:
  TGIS_CSProjLambert(int _epsg, std::string_view _wkt);

 protected:
  void PrepareParams() override;
};

class TGIS_CSProjEquidistantConic : public geodesy::ProjectionClass<TGIS_CSProjEquidistantConic> {
 public:
  TGIS_CSProjEquidistantConic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  double Q_phi1 = 0;
  double Q_phi2 = 0;
  double Q_n = 0;
  double Q_c = 0;
  double Q_rho0 = 0;
  TGIS_DoubleArray Q_en;
};
