#pragma once

// The shortest geodesic between two points of an ellipsoid: its length, the direction in which it
// leaves the first point, and the point reached along a direction. Points are X longitude and
// Y latitude in radians; azimuths are radians clockwise from north. Within nanometres of the
// exact geodesic everywhere, nearly antipodal points included.

#include "foundation/point.h"

class TGIS_CSEllipsoid;

// The length of the geodesic from `_from` to `_to`, in the unit of the semi-major axis; 0 for one
// point, the same for a line and its mirror image across the equator or a meridian.
double GeodesicDistance(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                        const TGIS_Point& _to);

// The initial azimuth of the geodesic from `_from` to `_to`, in [0, 2*pi); 0 for one point.
// Of exactly antipodal points, any azimuth leads to the other: one of them is given.
double GeodesicAzimuth(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                       const TGIS_Point& _to);

// The point reached from `_from` along the geodesic of initial azimuth `_azimuth` after
// `_distance` (in the unit of the semi-major axis); its longitude within -pi..pi.
TGIS_Point GeodesicDestination(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                               double _azimuth, double _distance);
