#pragma once

// American polyconic: every parallel is an arc of the circle of its own tangent cone, and the
// central meridian is true to scale. Far from the central meridian the arcs cross each other:
// a place whose point names another place back is refused.

#include <functional>

#include "geodesy/projection_class.h"

class TGIS_CSProjPolyconicAmerican : public geodesy::ProjectionClass<TGIS_CSProjPolyconicAmerican> {
 public:
  TGIS_CSProjPolyconicAmerican(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;
  // The place (longitude difference, latitude) of a plane point in units of a; false off the
  // map.
  bool PlaceOf(double _x, double _y, double& _lam, double& _phi);
  // The plane point of a place (longitude difference, latitude), its ordinate measured from the
  // equator's line (the meridian arc of the latitude, or the latitude, plus the arc's rise).
  void ImageOf(double _lam, double _phi, double& _x, double& _fromEquator) const;
  // The place of a plane point next to a pole's image, from its bearing and distance from it;
  // false farther out.
  bool PlaceNearPole(double _x, double _fromEquator, double& _lam, double& _phi) const;
  // The longitude difference of the plane point (x, y + the origin's meridian arc) on the
  // parallel `_phi`; false where it is no number.
  bool LongitudeOn(double _x, double _y, double _phi, double& _lam);
  // The latitude of the parallel whose arc passes through that point, where Newton's steps find
  // none: the sign changes of `_arcMiss` over a scan from pole to pole, the one whose longitude
  // lies nearest the central meridian (within half a turn); false where there is none.
  bool ScanParallels(const std::function<double(double)>& _arcMiss, double _x, double _y,
                     double& _phi);

  // Meridian arc of the latitude of origin (ellipsoid), or minus that latitude (sphere).
  double Q_ml0 = 0;
  TGIS_DoubleArray Q_en;
};
