#pragma once

#include <cstdint>
#include <string>

class TGIS_Shape;

namespace layerdump {

// The shape as ISO well-known text: "POINT Z (1 2 3)", "MULTILINESTRING M ((...),(...))". Lines
// of one part are a LINESTRING, of several a MULTILINESTRING. A polygon's rings are grouped the
// way the shapefile winds them: each counter-clockwise ring is a hole of the smallest clockwise
// ring around it, and the areas make a POLYGON when there is one, else a MULTIPOLYGON. Empty
// text for a shape without points or of a kind that has no well-known text here. A point with a
// value written that is not finite (NaN, infinite) has no text: it is left out, and added to
// *_leftOut when given.
std::string ShapeToIsoWkt(const TGIS_Shape& _shape, std::int64_t* _leftOut = nullptr);

// The shortest decimal text that reads back as the same double, with "." whatever the locale.
std::string ShortestNumber(double _value);

}  // namespace layerdump
