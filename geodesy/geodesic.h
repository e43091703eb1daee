#pragma once

// The geodesic between two points of an ellipsoid beyond its length (TGIS_CSEllipsoid::Distance):
// the direction in which it leaves the first point, and the point reached along a direction.
// Points are X longitude and Y latitude in radians; azimuths are radians clockwise from north.

#include "foundation/point.h"

class TGIS_CSEllipsoid;

// The initial azimuth of the geodesic from `_from` to `_to`, in [0, 2*pi); 0 for one point.
// Nearly antipodal points (within about half a degree of each other's antipode), where the
// series does not settle, give only a rough azimuth, still within range.
double GeodesicAzimuth(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                       const TGIS_Point& _to);

// The point reached from `_from` along the geodesic of initial azimuth `_azimuth` after
// `_distance` (in the unit of the semi-major axis); its longitude within -pi..pi.
TGIS_Point GeodesicDestination(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                               double _azimuth, double _distance);
