#pragma once

// MapInfo CoordSys clauses, the line that MapInfo registration files carry for their system:
//
//   CoordSys Earth Projection TYPE, DATUM[, ELLIPSOID, SHIFT...][, "UNIT", PARAMS...] [Bounds ...]
//   CoordSys NonEarth Units "UNIT" [Bounds ...]
//   TYPE, DATUM[, ELLIPSOID, SHIFT...][, UNIT, PARAMS...]      (bare form)

#include <string>
#include <string_view>

class TGIS_CSCoordinateSystem;

// The clause of `_cs`, beginning with a blank. A system with no MapInfo projection type or whose
// unit has no MapInfo name is written " CoordSys NonEarth Units "m"". A geographic system that
// no datum row holds is written with its own shift as a custom datum (999 or 9999) when it has
// one, so that the clause places the data where the system does.
std::string GisCSToMapInfoCoordSys(TGIS_CSCoordinateSystem& _cs);

// The registered system a clause describes; the unknown system for an empty text, a non-earth
// clause or numbers no table holds. Raises EConvertError when the text ends before a number its
// form needs, a type, datum, ellipsoid or datum value is not a number, or the numbers define no
// usable system (a scale factor of 0, a latitude beyond a pole).
TGIS_CSCoordinateSystem* GisMapInfoCoordSysToCS(std::string_view _text);
