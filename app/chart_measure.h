#pragma once

// The arithmetic behind the chart's measuring tool and its mouse-position readout: distance and
// grid bearing between two map points, the distance units of the options panel, the measuring
// label and the short line that keeps the label readable.

#include <string>
#include <vector>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;

// Planar distance (map units) and grid bearing (radians clockwise from the map's Y axis, in
// [0, 2*pi)) from (x1, y1) to (x2, y2). A result that is not a finite number gives 0 and 0.
void CalcDistBearing(double x1, double y1, double x2, double y2, double& Distance, double& Bearing);

// A distance unit of the " Distances " group: what a metre distance is divided by, the decimals
// shown, the text that follows the number, the unit the scale bar is written in and the symbol
// it writes for it (empty: the unit's own), so that bar and label spell a unit alike.
struct DistanceUnit {
  double Divisor;
  int Digits;
  const char* Text;
  int ScaleUnitsEPSG;
  const char* ScaleSymbol;
};

// The unit of group index `index` (0 metres, 1 kilometres, 2 statute miles, 3 nautical miles of
// 1,852 m); nullptr for any other index (no unit chosen yet).
const DistanceUnit* DistanceUnitOf(int index);

// The distance between two points of the chart in metres as the label shows it: the ground
// distance on the ellipsoid of the chart system's datum whenever the system has one (a plane
// distance is the ground's only where the projection's scale is 1, and on a Mercator chart at
// 50 degrees it is half as long again); the planar distance in map units for a system without
// an ellipsoid or a point that does not convert.
double MeasuredDistance(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& from,
                        const TGIS_Point& to);

// The bearing the label shows, radians clockwise in [0, 2*pi): on a geographic chart, which has
// no grid, the true bearing (the geodesic's initial azimuth); on any other the grid bearing.
// `isTrue` tells which.
double MeasuredBearing(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& from,
                       const TGIS_Point& to, bool& isTrue);

// The circle of ground radius `metres` around `centre` (map points), as `segments` + 1 map points
// (the last closes it): the points at that distance along the geodesics of every direction when
// the chart system has an ellipsoid, else a plane circle of that radius in map units.
std::vector<TGIS_Point> RangeCircle(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& centre,
                                    double metres, int segments);

// "Dist : " + distance in the unit + the unit's text + bearing in degrees + " G" for a grid
// bearing (" T" for a true one); empty when `unitIndex` names no unit.
std::string MeasuringLabel(double distance, double bearing, int unitIndex, bool isTrue = false);

// Where the measuring line from `start` ends: the mouse's point `end`, or, when the distance `d`
// (map units) is under a fifth of the visible width or height, a point a fifth of the visible
// width away along bearing `b`, so that the label has room on screen.
TGIS_Point MeasuringLineEnd(const TGIS_Point& start, const TGIS_Point& end, double d, double b,
                            const TGIS_Extent& visible);

// The status bar's mouse position in two fields: "EPSG " + the chart system's friendly name; then
// easting and northing with two decimals for a projected system, latitude and longitude in
// notation `degFormat` for any other. A position that is no coordinate of the system (not
// finite, or beyond 90 degrees of latitude or 180 of longitude in a geographic system) shows
// no coordinates.
std::string MousePositionSystemText(TGIS_CSCoordinateSystem* chartCS);
std::string MousePositionCoordinatesText(TGIS_CSCoordinateSystem* chartCS,
                                         const TGIS_Point& position, int degFormat);
// The widest texts of the coordinates field, one per kind of system and notation.
std::vector<std::string> WidestMousePositionCoordinatesTexts();
