#pragma once

#include <string>

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapeComplex;
class TGIS_ShapeMultiPatch;
class TGIS_ShapeMultiPoint;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;

// GML 3 geometry fragments of shapes, from their stored points (in the layer's system). Every
// element has the prefix "gml" and no namespace is declared: the embedding document declares it.
// Positions: "x y", or "x y z" for shapes with Z, whose "gml:posList" says so in its
// srsDimension attribute. A measure is never written: OGR refuses four ordinates, and its own
// GML 3 leaves M out.
// Lines of several parts are MultiLineStrings; a polygon's rings are grouped as the well-known
// text writer groups them (geometry/wkt_ring_groups.h): one group is a Polygon with interiors,
// several a MultiPolygon. A multipatch is written face by face as GDAL writes it: a
// TriangulatedSurface of each strip, fan or triangle part, a MultiSurface of its ring polygons
// (open rings closed), a MultiGeometry of these when there are several
// (shapes/multipatch_faces.h). Empty shapes, and a complex without members, give the empty text;
// as a collection's member, the empty element of their class that OGR reads as empty.
std::string GisExportPointToGML(const TGIS_ShapePoint& _shape);
std::string GisExportMultiPointToGML(const TGIS_ShapeMultiPoint& _shape);
std::string GisExportArcToGML(const TGIS_ShapeArc& _shape);
std::string GisExportPolygonToGML(const TGIS_ShapePolygon& _shape);
std::string GisExportMultiPatchToGML(const TGIS_ShapeMultiPatch& _shape);
std::string GisExportComplexToGML(const TGIS_ShapeComplex& _shape);

namespace geometry {

// The routine of the shape's class; "0010" for a shape of no class above.
std::string ExportShapeToGML(const TGIS_Shape& _shape);

}  // namespace geometry
