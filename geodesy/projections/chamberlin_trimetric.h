#pragma once

// Chamberlin's trimetric projection of the sphere (forward only): a point's great-circle
// distances to three fixed control points are laid off in the plane from the images of those
// points, and the point lands at the mean of the three positions so found.

#include <array>

#include "geodesy/projection_class.h"

class TGIS_CSProjChamberlinTrimetric
    : public geodesy::ProjectionClass<TGIS_CSProjChamberlinTrimetric> {
 public:
  TGIS_CSProjChamberlinTrimetric(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;

 protected:
  void PrepareParams() override;

 private:
  struct ControlPoint {
    double phi = 0;
    // Relative to the central meridian.
    double lam = 0;
    double cosphi = 0;
    double sinphi = 0;
    // Great-circle distance and azimuth to the next control point.
    double r = 0;
    double az = 0;
    // Image in the plane.
    double x = 0;
    double y = 0;
  };

  // Great-circle distance and azimuth from point i to point j, into Q_rv_r and Q_rv_az.
  void DistanceAndAzimuth(double _dphi, double _cosphi_i, double _sinphi_i, double _cosphi_j,
                          double _sinphi_j, double _dlam);
  // The angle between the sides a and b of a triangle whose third side is c.
  double TriangleAngle(double _a, double _b, double _c);

  std::array<ControlPoint, 3> Q_c{};
  double Q_p_x = 0;
  double Q_p_y = 0;
  double Q_beta_0 = 0;
  double Q_beta_1 = 0;
  double Q_beta_2 = 0;
  double Q_rv_r = 0;
  double Q_rv_az = 0;
};
