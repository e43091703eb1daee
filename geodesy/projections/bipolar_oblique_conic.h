#pragma once

// The bipolar oblique conic conformal projection of the western hemisphere (sphere): two oblique
// conformal cones whose poles lie 104 degrees apart meet along the line between the poles, and
// the result is turned so that this line is not skewed. Every constant is fixed; only the
// central meridian, the latitude of origin (which centres the validity extent) and the false
// origin are parameters.

#include "geodesy/projection_class.h"

class TGIS_CSProjBipolarConic : public geodesy::ProjectionClass<TGIS_CSProjBipolarConic> {
 public:
  TGIS_CSProjBipolarConic(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

 private:
  // The place (radians from the central meridian) of an unskewed plane point; false where the
  // cones' radii do not settle or the point lies beyond them.
  static bool PlaceOf(double _x, double _y, double& _lam, double& _phi);

  // Turn the result so that the line between the cone poles is not skewed.
  bool Q_noskew = true;
};
