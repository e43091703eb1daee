#include "geometry/wkt_writer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/collection_dimension.h"
#include "geometry/wkt_ring_groups.h"
#include "shapes/shape_arc.h"
#include "shapes/multipatch_faces.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// " Z", " M", " ZM" after the type word; nothing for XY and an unknown dimension.
const char* Tag(TGIS_DimensionType _dimension) {
  switch (_dimension) {
    case gisDimensionXYZ: return " Z";
    case gisDimensionXYM: return " M";
    case gisDimensionXYZM: return " ZM";
    default: return "";
  }
}
const char* Tag(const TGIS_Shape& _shape) { return Tag(_shape.Dimension()); }

// A collection written with the tag of its members, as OGR writes it, so that it reads back:
// a member of fewer dimensions than the others is lifted to theirs (Z and M 0), as OGR lifts it.
void AppendCollection(const TGIS_ShapeComplex& _shape, TGIS_DimensionType _dimension,
                      std::string& _out) {
  _out.append("GEOMETRYCOLLECTION").append(Tag(_dimension));
  if (_shape.ShapesCount() == 0) {
    _out += " EMPTY";
    return;
  }
  _out += '(';
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    if (i > 0) _out += ',';
    std::unique_ptr<TGIS_Shape> lifted;
    const TGIS_Shape& member = geometry::MemberInDimension(*_shape.GetShape(i), _dimension, lifted);
    if (const auto* nested = dynamic_cast<const TGIS_ShapeComplex*>(&member))
      AppendCollection(*nested, _dimension, _out);
    else
      _out += geometry::ExportShapeToWKT(member);
  }
  _out += ')';
}

void AppendCoordinates(const TGIS_Shape& _shape, int _part, int _pos, std::string& _out) {
  const TGIS_DimensionType dim = _shape.Dimension();
  if (dim == gisDimensionUnknown || dim == gisDimensionXY) {
    const TGIS_Point p = _shape.GetPoint(_part, _pos);
    foundation::AppendFloatDotStr(_out, p.X);
    _out += ' ';
    foundation::AppendFloatDotStr(_out, p.Y);
    return;
  }
  const TGIS_Point3D p = _shape.GetPoint3D(_part, _pos);
  foundation::AppendFloatDotStr(_out, p.X);
  _out += ' ';
  foundation::AppendFloatDotStr(_out, p.Y);
  if (dim != gisDimensionXYM) {
    _out += ' ';
    foundation::AppendFloatDotStr(_out, p.Z);
  }
  if (dim != gisDimensionXYZ) {
    _out += ' ';
    foundation::AppendFloatDotStr(_out, p.M);
  }
}

// Room for the text of all the shape's points: a coordinate takes at most 24 characters, a
// point a separator more, a ring may repeat up to four points, and a part and its group take
// up to six brackets and commas. Sized once, the text of a
// million points is not copied as it grows, and the pages of room left unwritten are never
// touched.
void ReserveForPoints(const TGIS_Shape& _shape, std::string& _text) {
  std::size_t coordinates = 2;
  if (_shape.Dimension() == gisDimensionXYZ || _shape.Dimension() == gisDimensionXYM)
    coordinates = 3;
  else if (_shape.Dimension() == gisDimensionXYZM)
    coordinates = 4;
  const auto points = static_cast<std::size_t>(std::max(_shape.GetNumPoints(), 0));
  const auto parts = static_cast<std::size_t>(std::max(_shape.GetNumParts(), 0));
  _text.reserve(_text.size() + (points + 4 * parts) * (24 * coordinates + coordinates) + 6 * parts +
                2);
}

// "(x y,x y,...)" of one part. A ring is written closed and of at least four points (its first
// point repeated), which is the least any reader takes: a degenerate ring of one or two points
// stays readable.
void AppendPart(const TGIS_Shape& _shape, int _part, bool _ring, std::string& _out) {
  _out += '(';
  const int size = _shape.GetPartSize(_part);
  for (int pos = 0; pos < size; ++pos) {
    if (pos > 0) _out += ',';
    AppendCoordinates(_shape, _part, pos, _out);
  }
  if (_ring && size > 0) {
    const TGIS_Point first = _shape.GetPoint(_part, 0);
    const TGIS_Point last = _shape.GetPoint(_part, size - 1);
    bool closed = size > 1 && first.X == last.X && first.Y == last.Y;
    for (int written = size; !closed || written < 4; ++written, closed = true) {
      _out += ',';
      AppendCoordinates(_shape, _part, 0, _out);
    }
  }
  _out += ')';
}

// "((ring),(ring))" of one group of rings, or "((line),(line))" of several lines.
void AppendRings(const TGIS_Shape& _shape, std::span<const int> _rings, bool _ring,
                 std::string& _out) {
  _out += '(';
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    if (i > 0) _out += ',';
    AppendPart(_shape, _rings[i], _ring, _out);
  }
  _out += ')';
}

// "((a,b,c,a))": one triangle of a part as a closed ring.
void AppendTriangle(const TGIS_Shape& _shape, int _part, const std::array<int, 3>& _corners,
                    std::string& _out) {
  _out += "((";
  for (const int pos : _corners) {
    AppendCoordinates(_shape, _part, pos, _out);
    _out += ',';
  }
  AppendCoordinates(_shape, _part, _corners[0], _out);
  _out += "))";
}

}  // namespace

std::string GisExportPointToWKT(const TGIS_ShapePoint& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  std::string text = std::string("POINT") + Tag(_shape);
  if (_shape.IsEmpty()) return text + " EMPTY";
  text += '(';
  AppendCoordinates(_shape, 0, 0, text);
  text += ')';
  return text;
}

std::string GisExportMultiPointToWKT(const TGIS_ShapeMultiPoint& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  std::string text = std::string("MULTIPOINT") + Tag(_shape);
  if (_shape.IsEmpty()) return text + " EMPTY";
  ReserveForPoints(_shape, text);
  text += '(';
  for (int pos = 0; pos < _shape.GetNumPoints(); ++pos) {
    if (pos > 0) text += ',';
    AppendCoordinates(_shape, 0, pos, text);
  }
  text += ')';
  return text;
}

std::string GisExportArcToWKT(const TGIS_ShapeArc& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  // A part without points has no text ("()" reads nowhere), so it is left out.
  std::vector<int> parts;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    if (_shape.GetPartSize(part) > 0) parts.push_back(part);
  std::string text =
      std::string(parts.size() <= 1 ? "LINESTRING" : "MULTILINESTRING") + Tag(_shape);
  if (_shape.IsEmpty() || parts.empty()) return text + " EMPTY";
  ReserveForPoints(_shape, text);
  if (parts.size() == 1) {
    AppendPart(_shape, parts.front(), false, text);
    return text;
  }
  AppendRings(_shape, parts, false, text);
  return text;
}

std::string GisExportPolygonToWKT(const TGIS_ShapePolygon& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const geometry::RingGroups groups =
      _shape.IsEmpty() ? geometry::RingGroups{} : geometry::GroupPolygonRings(_shape);
  if (groups.empty()) return std::string("POLYGON") + Tag(_shape) + " EMPTY";
  if (groups.size() == 1) {
    std::string text = std::string("POLYGON") + Tag(_shape);
    ReserveForPoints(_shape, text);
    AppendRings(_shape, groups.front(), true, text);
    return text;
  }
  std::string text = std::string("MULTIPOLYGON") + Tag(_shape) + '(';
  ReserveForPoints(_shape, text);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text += ',';
    AppendRings(_shape, groups[i], true, text);
  }
  // (appended, not added: a copy of megabytes of text would be made for one character)
  text += ')';
  return text;
}

std::string GisExportMultiPatchToWKT(const TGIS_ShapeMultiPatch& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const shapes::MultiPatchFaces faces =
      _shape.IsEmpty() ? shapes::MultiPatchFaces{} : shapes::ReadMultiPatchFaces(_shape);
  const std::size_t members = faces.surfaces.size() + (faces.polygons.empty() ? 0 : 1);
  if (members == 0) return std::string("MULTIPOLYGON") + Tag(_shape) + " EMPTY";
  std::string text;
  ReserveForPoints(_shape, text);
  if (members > 1) text.append("GEOMETRYCOLLECTION").append(Tag(_shape)) += '(';
  for (std::size_t i = 0; i < faces.surfaces.size(); ++i) {
    if (i > 0) text += ',';
    const auto& surface = faces.surfaces[i];
    text.append("TIN").append(Tag(_shape));
    if (surface.triangles.empty()) {
      text += " EMPTY";
      continue;
    }
    text += '(';
    for (std::size_t k = 0; k < surface.triangles.size(); ++k) {
      if (k > 0) text += ',';
      AppendTriangle(_shape, surface.part, surface.triangles[k], text);
    }
    text += ')';
  }
  if (!faces.polygons.empty()) {
    if (!faces.surfaces.empty()) text += ',';
    text.append("MULTIPOLYGON").append(Tag(_shape)) += '(';
    for (std::size_t i = 0; i < faces.polygons.size(); ++i) {
      if (i > 0) text += ',';
      AppendRings(_shape, faces.polygons[i], true, text);
    }
    text += ')';
  }
  if (members > 1) text += ')';
  return text;
}

std::string GisExportComplexToWKT(const TGIS_ShapeComplex& _shape) {
  std::string text;
  AppendCollection(_shape, geometry::CollectionDimension(_shape), text);
  return text;
}

std::string GisExportPointToEWKT(const TGIS_ShapePoint& _shape) { return GisExportPointToWKT(_shape); }
std::string GisExportMultiPointToEWKT(const TGIS_ShapeMultiPoint& _shape) {
  return GisExportMultiPointToWKT(_shape);
}
std::string GisExportArcToEWKT(const TGIS_ShapeArc& _shape) { return GisExportArcToWKT(_shape); }
std::string GisExportPolygonToEWKT(const TGIS_ShapePolygon& _shape) {
  return GisExportPolygonToWKT(_shape);
}
std::string GisExportComplexToEWKT(const TGIS_ShapeComplex& _shape) {
  return GisExportComplexToWKT(_shape);
}

namespace geometry {

std::string ExportShapeToWKT(const TGIS_Shape& _shape) {
  if (const auto* point = dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return GisExportPointToWKT(*point);
  if (const auto* multipoint = dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return GisExportMultiPointToWKT(*multipoint);
  if (const auto* arc = dynamic_cast<const TGIS_ShapeArc*>(&_shape)) return GisExportArcToWKT(*arc);
  if (const auto* multipatch = dynamic_cast<const TGIS_ShapeMultiPatch*>(&_shape))
    return GisExportMultiPatchToWKT(*multipatch);
  if (const auto* polygon = dynamic_cast<const TGIS_ShapePolygon*>(&_shape))
    return GisExportPolygonToWKT(*polygon);
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return GisExportComplexToWKT(*complex);
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

}  // namespace geometry
