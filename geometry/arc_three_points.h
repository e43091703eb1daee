#pragma once

#include "foundation/point.h"

// The circular arc through three planar points (start, a point on the arc, end) as the centre,
// radius and angular range that TGIS_Shape::StrokeArc takes. Angles follow StrokeArc, which puts
// the point of angle t at (cx + r cos t, cy - r sin t): they are negated mathematical angles, so
// increasing angles run clockwise in a Y-up system.

// True when a circle through the points exists; then `_start` to `_stop` is the arc from p1
// through p2 to p3, their difference the signed sweep (at most a full turn). When false the
// centre and radius are untouched, `_start` is 0 and `_stop` 2 pi.
bool GisArcFromThreePoints(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _p3,
                           TGIS_Point& _center, double& _radius, double& _start, double& _stop);

// Centre and radius only; `_start` is 0 and `_stop` 2 pi in every case. An arc that returns to
// its start (p3 = p1 within 1e-12 of the chord p1-p2) is the circle on the diameter p1-p2;
// collinear points (the chords from p1 turning by less than 1e-12), or two equal points
// otherwise, have no circle.
bool GisCircleThroughThreePoints(const TGIS_Point& _p1, const TGIS_Point& _p2,
                                 const TGIS_Point& _p3, TGIS_Point& _center, double& _radius,
                                 double& _start, double& _stop);

// Whether the arc from p1 through p2 ends where it starts (p3 = p1 within 1e-12 of the chord
// p1-p2): a full circle.
bool GisArcReturnsToStart(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _p3);

// The same circle for 3D points, from their X and Y; used when curves are turned into segments.
bool GisCircleThroughThreePoints3D(const TGIS_Point3D& _p1, const TGIS_Point3D& _p2,
                                   const TGIS_Point3D& _p3, TGIS_Point& _center, double& _radius);

// The angular range of the arc from p1 through p2 to p3 about the centre.
void GisArcAngles(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _p3,
                  const TGIS_Point& _center, double& _start, double& _stop);

// Whether TGIS_Shape::StrokeArc can stroke the arc about the centre into finite points: finite
// numbers can still overflow on the way (a radius whose square is infinite).
bool GisArcStrokable(const TGIS_Point3D& _center, double _radius, double _start, double _stop);
