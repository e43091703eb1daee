#pragma once

#include <string>

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapeComplex;
class TGIS_ShapeMultiPatch;
class TGIS_ShapeMultiPoint;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;

// GeoJSON geometry objects of shapes, without a single blank (but the one after "geometries":).
// The points are those the shape gives outside a lock: through the layer's projection, in the
// viewer's system. Positions [x,y], or [x,y,z] for shapes with Z (a measure is left out, as OGR
// leaves it out); numbers as GisFloatToDotStr writes them. Lines of several parts are
// MultiLineStrings; a polygon's rings are grouped as the well-known text writer groups them
// (geometry/wkt_ring_groups.h): one group is a Polygon, several a MultiPolygon, so holes stay
// holes. A multipatch, which GeoJSON has no surface type for, is the MultiPolygon of its faces as
// GDAL converts them: each triangle of its strips, fans and triangle parts a polygon, then its
// ring polygons, open rings closed (shapes/multipatch_faces.h). An empty point gives the empty
// text, and as a collection's member OGR's {"type":"Point","coordinates":[]}; other empty shapes
// give their type with empty coordinates.
std::string GisExportPointToJSON(const TGIS_ShapePoint& _shape);
std::string GisExportMultiPointToJSON(const TGIS_ShapeMultiPoint& _shape);
std::string GisExportArcToJSON(const TGIS_ShapeArc& _shape);
std::string GisExportPolygonToJSON(const TGIS_ShapePolygon& _shape);
std::string GisExportMultiPatchToJSON(const TGIS_ShapeMultiPatch& _shape);
std::string GisExportComplexToJSON(const TGIS_ShapeComplex& _shape);

namespace geometry {

// The routine of the shape's class; "0010" for a shape of no class above.
std::string ExportShapeToJSON(const TGIS_Shape& _shape);

}  // namespace geometry
