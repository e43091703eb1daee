#pragma once

// The ellipsoidal transverse Mercator in closed form (Lee's, after Thompson): with Jacobi's
// elliptic functions of w = u + iv (parameter e^2 along u, its complement along v), the Mercator
// coordinates psi + i lam = atanh(sn w) - e atanh(e sn w) and the map's xi + i eta = E(am w) -
// e^2 sn w cn w / dn w (the meridian's length, continued off the central meridian). Both sides
// are reached from w by Newton's method. It holds to rounding over the whole globe, where
// Krueger's series part from it by metres 75 degrees out and run off 82 degrees out.
//
// A quarter of the globe (north, east of the central meridian, within a quarter turn of it)
// fills the rectangle 0 <= u <= K, 0 <= v <= K' of the w plane; the rest follows by symmetry: a
// place south of the equator as its mirror image north (so the map is cut along the equator
// beyond the branch point (1 - e) 90 degrees out, where the map turns through a right angle with
// a finite scale), a place beyond a quarter turn as its mirror in the meridian a quarter turn
// out, northings past the quarter meridian's. The equator on the far side, the other cut, takes
// the northern sheet's northing.

#include "foundation/point.h"
#include "geodesy/projections/elliptic_functions.h"

namespace geodesy {

class ExactTransverseMercator {
 public:
  // First eccentricity squared (0 < e^2 < 1), the scale on the central meridian and the latitude
  // of origin (radians).
  void Prepare(double _es, double _k0, double _phi0);

  // Longitude from the central meridian (within a half turn) and latitude (radians) to the
  // plane, in units of the semi-major axis from the origin. Every place has a point.
  bool Forward(double _lam, double _phi, TGIS_Point& _xy) const;
  // The plane point back to longitude from the central meridian and latitude. False where no
  // place projects: beyond the images of the quarter-turn meridian and of the equator past the
  // branch point, and beyond the far side's northings.
  bool Inverse(double _x, double _y, TGIS_Point& _lam_phi) const;

 private:
  // A point of the w plane with the Jacobi functions of its two parts.
  struct W {
    double u, v;
    JacobiValues along, across;
  };
  W At(double _u, double _v) const;
  // psi (sinh psi in `_tau`) and lam of w, and xi and eta of w.
  void Isometric(const W& _w, double& _tau, double& _lam) const;
  void Plane(const W& _w, double& _xi, double& _eta) const;
  // w of a place (tan of its conformal latitude, longitude) and of a plane point, within the
  // quarter's rectangle; false where Newton's method does not settle.
  bool FromIsometric(double _tau, double _lam, W& _w) const;
  bool FromPlane(double _xi, double _eta, W& _w) const;

  double e = 0, es = 0, complement = 1, k0 = 1;
  JacobiElliptic alongU, acrossV;
  // K, K', E (the quarter meridian in units of the semi-major axis) and the branch point's
  // longitude and easting (without the scale).
  double quarterU = 0, quarterV = 0, quarterMeridian = 0;
  double branchLongitude = 0, branchEasting = 0;
  // The northing of the latitude of origin, in units of the semi-major axis.
  double originNorthing = 0;
};

}  // namespace geodesy
