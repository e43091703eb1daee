#pragma once

#include <memory>

class TGIS_Bytes;
class TGIS_Shape;

// Reads one geometry in the Esri shape-buffer encoding (the shapefile record content from its
// shape-type word, with the general types' flags, curve segments and multipatch data) into a new
// shape owned by the caller, of the dimension its Z and M say: a point, a multipoint, an arc
// (polyline), a polygon or a multipatch with its part descriptors, normals, texture coordinates
// and materials. Curve segments become points: circular arcs stroked about their centre or
// through their inner point, cubic Bezier curves as ten points, elliptic arcs from the previous
// point to the segment's end in the direction of their flags; arcs flagged as empty, a line or a
// point, and segments of unknown types, keep the end point alone. The buffer runs from the
// view's position to its length. Null for no buffer, the null shape, a type word of no known
// code, and a buffer whose counts, offsets or sizes point past its end (or whose part starts do
// not rise within the points, or whose X, Y or Z, or curves stroked from them, are not finite);
// a NaN measure reads as 0, and so do the measures of a plain Z code whose M block is left out
// at the buffer's end (as shapefiles may).
std::unique_ptr<TGIS_Shape> GisCreateShapeFromShapeBuffer(const TGIS_Bytes* _buffer);
