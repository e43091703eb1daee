#pragma once

// Goode's homolosine projection without interruptions: the sinusoidal between the parallels of
// 40 degrees 44 minutes and Mollweide's poleward of them, moved towards the equator so that the
// parts meet. Sphere of radius a.

#include <memory>

#include "geodesy/projection_class.h"
#include "geodesy/projections/mollweide.h"
#include "geodesy/projections/pseudocylindrical.h"

class TGIS_CSProjGoodeHomolosine : public geodesy::ProjectionClass<TGIS_CSProjGoodeHomolosine> {
 public:
  TGIS_CSProjGoodeHomolosine(int _epsg, std::string_view _wkt);
  ~TGIS_CSProjGoodeHomolosine() override;
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

  // Both on the object's datum, about the central meridian 0 without a false origin; the object
  // itself applies its central meridian and false origin around them.
  std::unique_ptr<TGIS_CSProjSinusoidal> Q_sinu;
  std::unique_ptr<TGIS_CSProjMollweide> Q_moll;
};
