#pragma once

// Orthographic azimuthal projection of the sphere (radius a) in its polar, equatorial and oblique
// aspects; only the hemisphere facing the centre is projected.

#include "geodesy/projection_class.h"

class TGIS_CSProjOrthographic : public geodesy::ProjectionClass<TGIS_CSProjOrthographic> {
 public:
  TGIS_CSProjOrthographic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Oblique aspect only.
  double Q_sinph0 = 0;
  double Q_cosph0 = 1;
  // 0 north polar, 1 south polar, 2 equatorial, 3 oblique.
  int Q_mode = 2;
};
