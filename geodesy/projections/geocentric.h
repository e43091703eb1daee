#pragma once

// Earth-centred Cartesian coordinates as a projection: longitude, latitude and ellipsoidal
// height to X, Y and Z in metres on the ellipsoid of the current datum, and back. None of the
// projection parameters, scaling or clamping applies.

#include "geodesy/projection_class.h"

class TGIS_CSProjGeocentric : public geodesy::ProjectionClass<TGIS_CSProjGeocentric> {
 public:
  TGIS_CSProjGeocentric(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 private:
  // Runs one conversion of the datum's ellipsoid: non-finite or failed-point input, and a
  // non-finite result, give Error 100 and 1.7e308.
  template <class Convert>
  void Convert3D(TGIS_Point3D& _coords, Convert _convert);
};
