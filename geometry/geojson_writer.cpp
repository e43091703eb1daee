/*
 * Turns shapes into GeoJSON geometry text by appending to one growing string. Small helpers write
 * a position, a part and a list of rings, and one routine per shape class sets the type name and
 * the outer brackets around them. ExportShapeToJSON picks the routine by the object's dynamic
 * class, and the collection routine calls it for its members, so nested collections recurse. How
 * rings form polygons and how a multipatch splits into faces is decided by the two functions
 * called for it; the code here adds only brackets and commas.
 */
#include "geometry/geojson_writer.h"

#include <span>
#include <vector>

#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/wkt_ring_groups.h"
#include "shapes/shape_arc.h"
#include "shapes/multipatch_faces.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// An XYZM point 1, 2, 3, 4 gives [1,2,3]; a shape of a dimension without Z gives two numbers
// whatever p.Z holds.
void AppendPosition(const TGIS_Shape& _shape, int _part, int _pos, std::string& _out) {
  const TGIS_Point3D p = _shape.GetPoint3D(_part, _pos);
  const TGIS_DimensionType dim = _shape.Dimension();
  _out += '[';
  _out += GisFloatToDotStr(p.X);
  _out += ',';
  _out += GisFloatToDotStr(p.Y);
  if (dim == gisDimensionXYZ || dim == gisDimensionXYZM) {
    _out += ',';
    _out += GisFloatToDotStr(p.Z);
  }
  // A measure is left out, as OGR writes it: a third number is an elevation to every reader,
  // and a fourth one OGR and GEOS do not write.
  _out += ']';
}

// The positions of one part joined by ",", inside "[" and "]".
void AppendPart(const TGIS_Shape& _shape, int _part, std::string& _out) {
  _out += '[';
  for (int pos = 0; pos < _shape.GetPartSize(_part); ++pos) {
    if (pos > 0) _out += ',';
    AppendPosition(_shape, _part, pos, _out);
  }
  _out += ']';
}

// A polygon's rings inside "[" and "]".
void AppendRings(const TGIS_Shape& _shape, std::span<const int> _rings, std::string& _out) {
  _out += '[';
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    if (i > 0) _out += ',';
    AppendPart(_shape, _rings[i], _out);
  }
  _out += ']';
}

// A ring part closed with its first position when it is open.
void AppendClosedPart(const TGIS_Shape& _shape, int _part, std::string& _out) {
  AppendPart(_shape, _part, _out);
  const int size = _shape.GetPartSize(_part);
  const TGIS_Point first = _shape.GetPoint(_part, 0);
  const TGIS_Point last = _shape.GetPoint(_part, size - 1);
  // Closure is judged on X and Y alone. A part of one position counts as open too, so [[1,2]]
  // becomes [[1,2],[1,2]].
  if (size > 1 && first.X == last.X && first.Y == last.Y) return;
  // The closing bracket AppendPart has just written becomes the comma before the repeated
  // position: [[0,0],[1,0],[1,1]] turns into [[0,0],[1,0],[1,1],[0,0]].
  _out.back() = ',';
  AppendPosition(_shape, _part, 0, _out);
  _out += ']';
}

}  // namespace

std::string GisExportPointToJSON(const TGIS_ShapePoint& _shape) {
  // GisExportComplexToJSON relies on this empty text to recognise an empty point among its
  // members.
  if (_shape.IsEmpty()) return {};
  std::string text = R"({"type":"Point","coordinates":)";
  AppendPosition(_shape, 0, 0, text);
  return text + '}';
}

std::string GisExportMultiPointToJSON(const TGIS_ShapeMultiPoint& _shape) {
  std::string text = R"({"type":"MultiPoint","coordinates":)";
  // The count of parts is checked as well, since part 0 is read below without a further test.
  if (_shape.IsEmpty() || _shape.GetNumParts() == 0) return text + "[]}";
  AppendPart(_shape, 0, text);
  return text + '}';
}

std::string GisExportArcToJSON(const TGIS_ShapeArc& _shape) {
  // An empty shape counts as no parts even if it holds some, so it ends as a LineString with [].
  const int parts = _shape.IsEmpty() ? 0 : _shape.GetNumParts();
  if (parts <= 1) {
    std::string text = R"({"type":"LineString","coordinates":)";
    if (parts == 0) return text + "[]}";
    AppendPart(_shape, 0, text);
    return text + '}';
  }
  std::string text = R"({"type":"MultiLineString","coordinates":[)";
  for (int part = 0; part < parts; ++part) {
    if (part > 0) text += ',';
    AppendPart(_shape, part, text);
  }
  return text + "]}";
}

std::string GisExportPolygonToJSON(const TGIS_ShapePolygon& _shape) {
  // Each group lists the part numbers of one polygon. An empty shape is not grouped at all and
  // leaves the list empty, which gives "coordinates":[] below.
  const geometry::RingGroups groups =
      _shape.IsEmpty() ? geometry::RingGroups{} : geometry::GroupPolygonRings(_shape);
  if (groups.size() <= 1) {
    std::string text = R"({"type":"Polygon","coordinates":)";
    if (groups.empty()) return text + "[]}";
    AppendRings(_shape, groups.front(), text);
    text += '}';
    return text;
  }
  std::string text = R"({"type":"MultiPolygon","coordinates":[)";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text += ',';
    AppendRings(_shape, groups[i], text);
  }
  // (appended, not added: a copy of megabytes of text would be made for two characters)
  text += "]}";
  return text;
}

std::string GisExportMultiPatchToJSON(const TGIS_ShapeMultiPatch& _shape) {
  const shapes::MultiPatchFaces faces =
      _shape.IsEmpty() ? shapes::MultiPatchFaces{} : shapes::ReadMultiPatchFaces(_shape);
  std::string text = R"({"type":"MultiPolygon","coordinates":[)";
  // Shared by both loops, so that a comma also stands between the last triangle and the first ring
  // polygon.
  bool first = true;
  for (const auto& surface : faces.surfaces)
    for (const auto& triangle : surface.triangles) {
      if (!first) text += ',';
      first = false;
      // Opens the polygon and its single ring. The corners a, b, c come out as a,b,c,a: each is
      // followed by a comma, then the first is repeated without one to close the ring.
      text += "[[";
      for (const int pos : triangle) {
        AppendPosition(_shape, surface.part, pos, text);
        text += ',';
      }
      AppendPosition(_shape, surface.part, triangle[0], text);
      text += "]]";
    }
  for (const auto& polygon : faces.polygons) {
    if (!first) text += ',';
    first = false;
    text += '[';
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      if (i > 0) text += ',';
      AppendClosedPart(_shape, polygon[i], text);
    }
    text += ']';
  }
  text += "]}";
  return text;
}

std::string GisExportComplexToJSON(const TGIS_ShapeComplex& _shape) {
  std::string text = R"({"type":"GeometryCollection","geometries": [)";
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    if (i > 0) text += ',';
    // An empty point has no text of its own; as a member it keeps its place in OGR's form of an
    // empty point.
    const std::string member = geometry::ExportShapeToJSON(*_shape.GetShape(i));
    text += member.empty() ? R"({"type":"Point","coordinates":[]})" : member;
  }
  return text + "]}";
}

namespace geometry {

// The first cast that succeeds decides, so a class derived from another one in this chain has to
// be tested before its base.
std::string ExportShapeToJSON(const TGIS_Shape& _shape) {
  if (const auto* point = dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return GisExportPointToJSON(*point);
  if (const auto* multipoint = dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return GisExportMultiPointToJSON(*multipoint);
  if (const auto* arc = dynamic_cast<const TGIS_ShapeArc*>(&_shape)) return GisExportArcToJSON(*arc);
  if (const auto* multipatch = dynamic_cast<const TGIS_ShapeMultiPatch*>(&_shape))
    return GisExportMultiPatchToJSON(*multipatch);
  if (const auto* polygon = dynamic_cast<const TGIS_ShapePolygon*>(&_shape))
    return GisExportPolygonToJSON(*polygon);
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return GisExportComplexToJSON(*complex);
  // Raised rather than returning an empty text, which the collection routine would write as an
  // empty point.
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

}  // namespace geometry
