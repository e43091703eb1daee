/*
 * Turns shapes into GML 3 text by appending to one string. ExportShapeToGML picks the exporter by
 * the shape's dynamic class; the exporter chooses the enclosing elements and leaves rings,
 * position lists and ordinates to the small helpers, which all end in AppendPosition. A complex
 * shape sends each member back through ExportShapeToGML, so collections nest as deep as the shape
 * does. Empty text means that there is nothing to write, and the complex exporter relies on that
 * sign to put an empty element in its place.
 */
#include "geometry/gml_writer.h"

#include <array>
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

// Decides both the third ordinate and the srsDimension attribute, so the two cannot disagree.
bool HasZ(const TGIS_Shape& _shape) {
  return _shape.Dimension() == gisDimensionXYZ || _shape.Dimension() == gisDimensionXYZM;
}

// X, Y and Z where the shape has it; a measure is left out, as OGR's GML 3 leaves it out: OGR
// refuses a list of four ordinates.
void AppendPosition(const TGIS_Shape& _shape, int _part, int _pos, std::string& _out) {
  // A point (1, 2, 3) with the measure 9 comes out as "1 2 3".
  const TGIS_Point3D p = _shape.GetPoint3D(_part, _pos);
  _out += GisFloatToDotStr(p.X);
  _out += ' ';
  _out += GisFloatToDotStr(p.Y);
  if (HasZ(_shape)) {
    _out += ' ';
    _out += GisFloatToDotStr(p.Z);
  }
}

// "<gml:posList ...>x y x y</gml:posList>" of the given positions of one part.
void AppendPositions(const TGIS_Shape& _shape, int _part, std::span<const int> _positions,
                     std::string& _out) {
  // The list itself does not show where a position ends: "1 2 3 4 5 6" is two positions with the
  // attribute and three without it.
  _out += HasZ(_shape) ? R"(<gml:posList srsDimension="3">)" : "<gml:posList>";
  for (std::size_t i = 0; i < _positions.size(); ++i) {
    if (i > 0) _out += ' ';
    AppendPosition(_shape, _part, _positions[i], _out);
  }
  _out += "</gml:posList>";
}

// The same of every point of a part, and of a ring part closed with its first point when open.
std::vector<int> PartPositions(const TGIS_Shape& _shape, int _part, bool _closed) {
  const int size = _shape.GetPartSize(_part);
  // Holds indices, not points, so closing a ring only repeats index 0 and AppendPosition reads
  // that point again with its Z.
  std::vector<int> positions(static_cast<std::size_t>(size));
  for (int pos = 0; pos < size; ++pos) positions[static_cast<std::size_t>(pos)] = pos;
  if (_closed && size > 0) {
    const TGIS_Point first = _shape.GetPoint(_part, 0);
    const TGIS_Point last = _shape.GetPoint(_part, size - 1);
    // X and Y alone decide whether a ring is closed. An open part of three points gives 0 1 2 0, a
    // closed part of four stays 0 1 2 3, and a single point is doubled to 0 0.
    if (size == 1 || first.X != last.X || first.Y != last.Y) positions.push_back(0);
  }
  return positions;
}

// For line parts, which must stay open: no closing position is added.
void AppendPosList(const TGIS_Shape& _shape, int _part, std::string& _out) {
  AppendPositions(_shape, _part, PartPositions(_shape, _part, false), _out);
}

// The role is the bare element name and serves both the opening and the closing tag.
void AppendRing(const TGIS_Shape& _shape, int _part, const char* _role, bool _closed,
                std::string& _out) {
  _out += "<gml:";
  _out += _role;
  _out += "><gml:LinearRing>";
  AppendPositions(_shape, _part, PartPositions(_shape, _part, _closed), _out);
  _out += "</gml:LinearRing></gml:";
  _out += _role;
  _out += '>';
}

// One polygon: its first ring the exterior, the others interiors; open rings closed when
// `_closed`.
void AppendPolygon(const TGIS_Shape& _shape, std::span<const int> _rings, std::string& _out,
                   bool _closed = false) {
  _out += "<gml:Polygon>";
  // The group holds part numbers of the shape: {2, 5} writes part 2 as the exterior and part 5 as
  // an interior.
  for (std::size_t i = 0; i < _rings.size(); ++i)
    AppendRing(_shape, _rings[i], i == 0 ? "exterior" : "interior", _closed, _out);
  _out += "</gml:Polygon>";
}

// An empty member of a collection as OGR writes and reads the empty geometry of its class: an
// empty text would leave the member element empty, and the member lost.
const char* EmptyElement(const TGIS_Shape& _shape) {
  if (dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return "<gml:Point><gml:pos></gml:pos></gml:Point>";
  if (dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return "<gml:MultiPoint></gml:MultiPoint>";
  if (dynamic_cast<const TGIS_ShapeArc*>(&_shape))
    return "<gml:LineString><gml:posList></gml:posList></gml:LineString>";
  if (dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return "<gml:MultiGeometry></gml:MultiGeometry>";
  // Takes polygons and multipatches, including a multipatch whose exporter gave no text because
  // none of its surfaces has a triangle.
  return "<gml:Polygon></gml:Polygon>";
}

}  // namespace

std::string GisExportPointToGML(const TGIS_ShapePoint& _shape) {
  // The variable is not used again; its lifetime is what counts. It has to stand before the first
  // point is read and last until the text is done, here and in the exporters below.
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  if (_shape.IsEmpty()) return {};
  std::string text = "<gml:Point><gml:pos>";
  AppendPosition(_shape, 0, 0, text);
  return text + "</gml:pos></gml:Point>";
}

std::string GisExportMultiPointToGML(const TGIS_ShapeMultiPoint& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  // The part count is tested too, because the loop reads part 0 without asking again.
  if (_shape.IsEmpty() || _shape.GetNumParts() == 0) return {};
  std::string text = "<gml:MultiPoint><gml:pointMembers>";
  for (int pos = 0; pos < _shape.GetPartSize(0); ++pos) {
    text += "<gml:Point><gml:pos>";
    AppendPosition(_shape, 0, pos, text);
    text += "</gml:pos></gml:Point>";
  }
  return text + "</gml:pointMembers></gml:MultiPoint>";
}

std::string GisExportArcToGML(const TGIS_ShapeArc& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  if (_shape.IsEmpty()) return {};
  std::string text;
  if (_shape.GetNumParts() == 1) {
    text = "<gml:LineString>";
    AppendPosList(_shape, 0, text);
    return text + "</gml:LineString>";
  }
  text = "<gml:MultiLineString>";
  // Each part becomes its own line in stored order; parts whose ends meet are not joined.
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    text += "<gml:lineStringMember><gml:LineString>";
    AppendPosList(_shape, part, text);
    text += "</gml:LineString></gml:lineStringMember>";
  }
  return text + "</gml:MultiLineString>";
}

std::string GisExportPolygonToGML(const TGIS_ShapePolygon& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  if (_shape.IsEmpty()) return {};
  const geometry::RingGroups groups = geometry::GroupPolygonRings(_shape);
  // front() below needs at least one group.
  if (groups.empty()) return {};
  std::string text;
  if (groups.size() == 1) {
    // Rings go out as stored here, since the closing argument keeps its default of false.
    AppendPolygon(_shape, groups.front(), text);
    return text;
  }
  text = "<gml:MultiPolygon>";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    text += "<gml:polygonMember>";
    AppendPolygon(_shape, groups[i], text);
    text += "</gml:polygonMember>";
  }
  // (appended, not added: a copy of megabytes of text would be made for the closing tag)
  text += "</gml:MultiPolygon>";
  return text;
}

std::string GisExportMultiPatchToGML(const TGIS_ShapeMultiPatch& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const shapes::MultiPatchFaces faces =
      _shape.IsEmpty() ? shapes::MultiPatchFaces{} : shapes::ReadMultiPatchFaces(_shape);
  // A surface without triangles has no GML form: it is left out.
  std::size_t members = faces.polygons.empty() ? 0 : 1;
  // Every surface with triangles is a member of its own, while all ring polygons together count as
  // one: two strips and three polygons make three members.
  for (const auto& surface : faces.surfaces) members += surface.triangles.empty() ? 0 : 1;
  if (members == 0) return {};
  std::string text;
  // A lone member stands without a collection around it. The empty strings let the loops below
  // append the wrapper in both cases without a further test.
  const char* const memberOpen = members > 1 ? "<gml:geometryMember>" : "";
  const char* const memberClose = members > 1 ? "</gml:geometryMember>" : "";
  if (members > 1) text += "<gml:MultiGeometry>";
  for (const auto& surface : faces.surfaces) {
    // Has to skip exactly the surfaces that the count above left out, or the wrapper would not fit
    // the number of members written.
    if (surface.triangles.empty()) continue;
    text += memberOpen;
    text += "<gml:TriangulatedSurface><gml:patches>";
    for (const auto& triangle : surface.triangles) {
      text += "<gml:Triangle><gml:exterior><gml:LinearRing>";
      // A linear ring ends on its first position, so the corners 4, 5, 6 are written as 4 5 6 4.
      const std::array<int, 4> closed{triangle[0], triangle[1], triangle[2], triangle[0]};
      AppendPositions(_shape, surface.part, closed, text);
      text += "</gml:LinearRing></gml:exterior></gml:Triangle>";
    }
    text += "</gml:patches></gml:TriangulatedSurface>";
    text += memberClose;
  }
  if (!faces.polygons.empty()) {
    text += memberOpen;
    text += "<gml:MultiSurface>";
    for (const auto& polygon : faces.polygons) {
      text += "<gml:surfaceMember>";
      AppendPolygon(_shape, polygon, text, true);
      text += "</gml:surfaceMember>";
    }
    text += "</gml:MultiSurface>";
    text += memberClose;
  }
  if (members > 1) text += "</gml:MultiGeometry>";
  return text;
}

std::string GisExportComplexToGML(const TGIS_ShapeComplex& _shape) {
  // No lock is taken here, because only members are read and their own exporters take it.
  if (_shape.ShapesCount() == 0) return {};
  std::string text = "<gml:MultiGeometry>";
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    const TGIS_Shape& member = *_shape.GetShape(i);
    // Written before the member element is opened, since an empty result selects the replacement
    // by the member's class.
    const std::string written = geometry::ExportShapeToGML(member);
    text += "<gml:geometryMember>";
    text += written.empty() ? EmptyElement(member) : written;
    text += "</gml:geometryMember>";
  }
  return text + "</gml:MultiGeometry>";
}

namespace geometry {

// The first cast that fits wins, so a class derived from another one in this chain has to be
// tested before its base.
std::string ExportShapeToGML(const TGIS_Shape& _shape) {
  if (const auto* point = dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return GisExportPointToGML(*point);
  if (const auto* multipoint = dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return GisExportMultiPointToGML(*multipoint);
  if (const auto* arc = dynamic_cast<const TGIS_ShapeArc*>(&_shape)) return GisExportArcToGML(*arc);
  if (const auto* multipatch = dynamic_cast<const TGIS_ShapeMultiPatch*>(&_shape))
    return GisExportMultiPatchToGML(*multipatch);
  if (const auto* polygon = dynamic_cast<const TGIS_ShapePolygon*>(&_shape))
    return GisExportPolygonToGML(*polygon);
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return GisExportComplexToGML(*complex);
  // Reached from within a collection, this ends the export of the whole complex shape, and no
  // partial text is returned.
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

}  // namespace geometry
