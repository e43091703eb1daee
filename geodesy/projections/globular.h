#pragma once

// Bacon's globular, Apian's globular I and Ortelius' oval: forward-only spherical world maps
// sharing one formula; two flags choose the parallels' spacing and the oval's outer meridians.

#include "geodesy/projection_class.h"

class TGIS_CSProjBaconGlobular : public geodesy::ProjectionClass<TGIS_CSProjBaconGlobular> {
 public:
  TGIS_CSProjBaconGlobular(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  // Parallels spaced by the sine of the latitude (Bacon) rather than the latitude itself.
  bool Q_bacn = true;
  // Meridians beyond 90 degrees from the centre as the oval's semicircle arcs moved outwards.
  bool Q_ortl = false;
};

class TGIS_CSProjApianGlobular_I
    : public geodesy::ProjectionClass<TGIS_CSProjApianGlobular_I, TGIS_CSProjBaconGlobular> {
 public:
  TGIS_CSProjApianGlobular_I(int _epsg, std::string_view _wkt);
};

class TGIS_CSProjOrteliusOval
    : public geodesy::ProjectionClass<TGIS_CSProjOrteliusOval, TGIS_CSProjBaconGlobular> {
 public:
  TGIS_CSProjOrteliusOval(int _epsg, std::string_view _wkt);
};
