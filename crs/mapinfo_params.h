#pragma once

// Coordinate systems to and from the numbers and values of a MapInfo CoordSys clause: projection
// type (0 none, 1 longitude/latitude, 2 to 34 projected), datum number (999 and 9999 for a
// custom datum), unit, ellipsoid number, projection parameters in MapInfo order (angles in
// degrees, false easting and northing in the clause's unit) and datum-shift values.

#include <span>
#include <string>
#include <vector>

class TGIS_CSCoordinateSystem;
class TGIS_CSGeographicCoordinateSystem;

struct TGIS_MapInfoParams {
  int ProjectionType = 0;
  // 0 when the datum table holds none of the system's geographic system.
  int Datum = 0;
  // The metre (7) for a projected system whose unit the unit-number table holds none of, its
  // false easting and northing then given in metres (0 is the mile).
  int Unit = 0;
  // -1 when the ellipsoid table holds none (0 is a real MapInfo ellipsoid number).
  int Ellipsoid = -1;
  std::vector<double> Params;
  // Eight entries; for a 9606 or 9603 shift of the datum, entries 0 to 6 hold its values as the
  // engine keeps them (metres, radians, plain scale difference).
  std::vector<double> DatumValues;
};

// Fills `_result` from `_cs`. `_result.Params` is replaced for projected types and for the
// unknown system (five zeros) and otherwise left as passed. May register a datum and a
// geographic system when a projected system's own geographic system has no datum number.
void CSToMapInfoParams(TGIS_CSCoordinateSystem& _cs, TGIS_MapInfoParams& _result);

// The registered system the numbers describe, or the unknown system; never nullptr and never
// raises for numbers or values no table holds, but raises EGIS_Exception for a definition no
// system can have (a scale factor of 0, a latitude beyond a pole). `_unit` is a MapInfo unit
// number or unit name; `_params` holds up to six values (missing ones read as 0, a missing
// scale factor as 1); `_datum_values` is empty or holds
// eight values as a clause writes them (metres, arc-seconds, parts per million).
TGIS_CSCoordinateSystem* MapInfoParamsToCS(int _type, int _datum, int _ellipsoid,
                                           const std::string& _unit,
                                           std::span<const double> _params,
                                           std::span<const double> _datum_values);

// The degree geographic system of a custom datum: datum 0 of a longitude/latitude type is WGS 84
// with no shift on Greenwich; otherwise the ellipsoid number and the first seven datum values
// define the shift and the eighth the prime meridian (degrees east of Greenwich). nullptr when
// the ellipsoid number is unknown, the values are fewer than eight or the meridian lies beyond
// 180 degrees.
TGIS_CSGeographicCoordinateSystem* MapInfoCustomDatumToGCS(int _type, int _datum, int _ellipsoid,
                                                           std::span<const double> _datum_values);
