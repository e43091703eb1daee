#pragma once

#include <string>

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapeComplex;
class TGIS_ShapeMultiPatch;
class TGIS_ShapeMultiPoint;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;

// OGC well-known text of a shape, from its stored points (in the layer's system): numbers as
// GisFloatToDotStr writes them, no blanks inside the parentheses, the dimension tag before the
// body ("LINESTRING Z(1 2 3,4 5 6)"). Lines of several parts are MULTILINESTRINGs; polygons are
// POLYGONs or MULTIPOLYGONs by the grouping of their rings (geometry/wkt_ring_groups.h), each
// ring as stored; a multipatch is written face by face as the interchange peers read it (a TIN
// of each triangle part's triangles, a MULTIPOLYGON of its ring polygons, a GEOMETRYCOLLECTION
// of these when there are several; shapes/multipatch_faces.h); a complex shape is a GEOMETRYCOLLECTION
// of its members' texts. The extended text of this system carries no SRID: the EWKT routines
// give the same texts.
std::string GisExportPointToWKT(const TGIS_ShapePoint& _shape);
std::string GisExportMultiPointToWKT(const TGIS_ShapeMultiPoint& _shape);
std::string GisExportArcToWKT(const TGIS_ShapeArc& _shape);
std::string GisExportPolygonToWKT(const TGIS_ShapePolygon& _shape);
std::string GisExportMultiPatchToWKT(const TGIS_ShapeMultiPatch& _shape);
std::string GisExportComplexToWKT(const TGIS_ShapeComplex& _shape);
std::string GisExportPointToEWKT(const TGIS_ShapePoint& _shape);
std::string GisExportMultiPointToEWKT(const TGIS_ShapeMultiPoint& _shape);
std::string GisExportArcToEWKT(const TGIS_ShapeArc& _shape);
std::string GisExportPolygonToEWKT(const TGIS_ShapePolygon& _shape);
std::string GisExportComplexToEWKT(const TGIS_ShapeComplex& _shape);

namespace geometry {

// The routine of the shape's class; "0010" for a shape of no class above.
std::string ExportShapeToWKT(const TGIS_Shape& _shape);

}  // namespace geometry
