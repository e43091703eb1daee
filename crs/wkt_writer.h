#pragma once

// The well-known text the coordinate systems write of themselves: OGC WKT 1 with ESRI-style names
// of systems and datums, the datum shift as TOWGS84 in position-vector form (arc-seconds, parts
// per million), and numbers in "." notation whatever the locale. Geographic texts carry no
// AUTHORITY; projected texts carry one for the projection, the unit and the system when their
// codes lie below 200000.

#include <string>
#include <string_view>

class TGIS_CSGeographicCoordinateSystem;
class TGIS_CSProjectedCoordinateSystem;

namespace crs {

std::string GeographicWKT(const TGIS_CSGeographicCoordinateSystem& _cs);
// Builds the system's projection when it has none yet; its errors pass on.
std::string ProjectedWKT(TGIS_CSProjectedCoordinateSystem& _cs);

// One element per line: a line break after every "," and "[" and before every "]", each line
// indented two blanks per nesting level (plus two); lines end in CR LF.
std::string PrettyWKTLayout(std::string_view _wkt);

}  // namespace crs
