#pragma once

#include <cstdint>
#include <vector>

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapeComplex;
class TGIS_ShapeMultiPoint;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;

// GeoMedia geometry blobs of the stored points: a point (40 bytes), a multipoint as a collection
// of points, a line of one part as a polyline and of several as a composite polyline, a polygon
// (a multipatch too) as one polygon or as a collection of its ring groups, each outer ring with
// the rings after it that start inside it (a group with holes is a boundary), taken from a
// repaired copy (no ring left writes the single byte 0), and a complex shape
// as a collection of its members' blobs, empty members left out. The third number of every point
// is Z, or M for an XYM shape, or 0. Each writer replaces `_gdo` unless the shape is empty; a
// complex shape with no member to write leaves it as it was too.
void GisExportPointToGDO(const TGIS_ShapePoint& _shape, std::vector<std::uint8_t>& _gdo);
void GisExportMultiPointToGDO(const TGIS_ShapeMultiPoint& _shape, std::vector<std::uint8_t>& _gdo);
void GisExportArcToGDO(const TGIS_ShapeArc& _shape, std::vector<std::uint8_t>& _gdo);
void GisExportPolygonToGDO(const TGIS_ShapePolygon& _shape, std::vector<std::uint8_t>& _gdo);
void GisExportComplexToGDO(const TGIS_ShapeComplex& _shape, std::vector<std::uint8_t>& _gdo);

namespace geometry {

// The routine of the shape's class; "0010" for a shape of no class above.
void ExportShapeToGDO(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _gdo);

}  // namespace geometry
