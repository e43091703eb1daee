#pragma once

// New Zealand Map Grid: a power series in the latitude difference followed by a complex
// polynomial of degree six in (isometric latitude term, longitude difference). Places are
// projected where they lie, as far as the polynomial names them: a place whose point the inverse
// gives back elsewhere (the polynomial folds far from New Zealand) is refused.

#include <array>

#include "geodesy/projection_class.h"

class TGIS_CSProjNewZealandMapGrid : public geodesy::ProjectionClass<TGIS_CSProjNewZealandMapGrid> {
 public:
  TGIS_CSProjNewZealandMapGrid(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // The place (longitude difference, latitude) of a plane point in earth radii, by Newton's
  // steps on the polynomial; false when they do not settle.
  bool PlaceOf(double _x, double _y, double& _lam, double& _phi) const;

  // The complex polynomial and the latitude series of the inverse and the forward.
  std::vector<TGIS_Point> Q_bf;
  std::array<double, 9> Q_tphi{};
  std::array<double, 10> Q_tpsi{};
};
