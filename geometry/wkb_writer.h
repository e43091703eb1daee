#pragma once

#include <cstdint>
#include <vector>

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapeComplex;
class TGIS_ShapeMultiPatch;
class TGIS_ShapeMultiPoint;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;

// OGC well-known binary of a shape in the ISO form, little-endian, the dimension added to the type
// code (1000 Z, 2000 M, 3000 ZM), from its stored points. An empty point has NaN coordinates, as
// GEOS and OGR write it; an empty line or polygon is a multi-geometry with count 0. Lines of one
// part are LineStrings, others MultiLineStrings; polygons are Polygons or MultiPolygons by the
// grouping of their rings (geometry/wkt_ring_groups.h), every outer ring written counter-clockwise
// and every hole clockwise; a multipatch is written face by face as the interchange peers read it
// (a TIN of Triangles for each triangle part, a MultiPolygon of its ring polygons with the rings as
// stored, a GeometryCollection of these when there are several; shapes/multipatch_faces.h); a
// complex shape is a GeometryCollection of its members' arrays in its members' dimension, a member
// of fewer dimensions lifted to it (geometry/collection_dimension.h). The array holds exactly the
// bytes written. The extended form of this system carries no SRID: the EWKB routines give the
// same bytes.
std::vector<std::uint8_t> GisExportPointToWKB(const TGIS_ShapePoint& _shape);
std::vector<std::uint8_t> GisExportMultiPointToWKB(const TGIS_ShapeMultiPoint& _shape);
std::vector<std::uint8_t> GisExportArcToWKB(const TGIS_ShapeArc& _shape);
std::vector<std::uint8_t> GisExportPolygonToWKB(const TGIS_ShapePolygon& _shape);
std::vector<std::uint8_t> GisExportMultiPatchToWKB(const TGIS_ShapeMultiPatch& _shape);
std::vector<std::uint8_t> GisExportComplexToWKB(const TGIS_ShapeComplex& _shape);
std::vector<std::uint8_t> GisExportPointToEWKB(const TGIS_ShapePoint& _shape);
std::vector<std::uint8_t> GisExportMultiPointToEWKB(const TGIS_ShapeMultiPoint& _shape);
std::vector<std::uint8_t> GisExportArcToEWKB(const TGIS_ShapeArc& _shape);
std::vector<std::uint8_t> GisExportPolygonToEWKB(const TGIS_ShapePolygon& _shape);
std::vector<std::uint8_t> GisExportComplexToEWKB(const TGIS_ShapeComplex& _shape);

namespace geometry {

// The routine of the shape's class; "0010" for a shape of no class above.
std::vector<std::uint8_t> ExportShapeToWKB(const TGIS_Shape& _shape);

}  // namespace geometry
