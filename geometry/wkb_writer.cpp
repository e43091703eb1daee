/*
 * Writes shapes as little-endian well-known binary with ISO type codes. For a shape that is not a
 * collection, the size is summed first and a WkbOut of that size is then filled front to back, so
 * a change to what is written needs the same change in the sum. Collections instead append to one
 * growing vector, with their members lifted to a common dimension. ExportShapeToWKB picks the
 * exporter by dynamic type, and the collection writer calls it for each member that is not itself
 * a collection.
 */
#include "geometry/wkb_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>

#include "foundation/bytes.h"
#include "foundation/exception.h"
#include "foundation/orientation.h"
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

// Codes 16 and 17 are written only for multipatches; the reader in wkb_reader.cpp takes base codes
// 1 to 7.
enum WkbType : std::uint32_t {
  kPoint = 1,
  kLineString = 2,
  kPolygon = 3,
  kMultiPoint = 4,
  kMultiLineString = 5,
  kMultiPolygon = 6,
  kGeometryCollection = 7,
  kTin = 16,
  kTriangle = 17
};

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kCountSize = 4;

// What ISO adds to a type code for its dimension: a polygon, 3, becomes 3003 in XYZM. An unknown
// dimension adds nothing and so counts as XY.
std::uint32_t DimensionOffset(TGIS_DimensionType _dimension) {
  switch (_dimension) {
    case gisDimensionXYZ: return 1000;
    case gisDimensionXYM: return 2000;
    case gisDimensionXYZM: return 3000;
    default: return 0;
  }
}

// Bytes of one point. It has to agree with what WkbOut::Tuple writes, which also treats an unknown
// dimension as XY.
std::size_t TupleSize(const TGIS_Shape& _shape) {
  switch (_shape.Dimension()) {
    case gisDimensionXYZ:
    case gisDimensionXYM: return 24;
    case gisDimensionXYZM: return 32;
    default: return 16;
  }
}

// The array of a known size, filled front to back through the engine's byte view.
class WkbOut {
 public:
  WkbOut(const TGIS_Shape& _shape, std::size_t _size)
      : shape(_shape),
        code(DimensionOffset(_shape.Dimension())),
        bytes(_size),
        view(bytes.data(), 0, static_cast<std::int32_t>(_size)) {}

  // The code combines the type with the shape's dimension, so every header written through one
  // WkbOut, members included, carries the same dimension.
  void Header(WkbType _type) {
    bytes[offset] = 1;  // little-endian
    view.WriteInt32(static_cast<std::int32_t>(offset + 1), static_cast<std::int32_t>(_type + code));
    offset += kHeaderSize;
  }
  void Count(std::size_t _count) {
    view.WriteInt32(static_cast<std::int32_t>(offset), static_cast<std::int32_t>(_count));
    offset += kCountSize;
  }
  // Writes as many doubles as TupleSize counts: XYM leaves out Z and XYZ leaves out M, so a
  // measure comes third in XYM and fourth in XYZM.
  void Tuple(int _part, int _pos) {
    const TGIS_DimensionType dim = shape.Dimension();
    if (dim == gisDimensionUnknown || dim == gisDimensionXY) {
      const TGIS_Point p = shape.GetPoint(_part, _pos);
      Double(p.X);
      Double(p.Y);
      return;
    }
    const TGIS_Point3D p = shape.GetPoint3D(_part, _pos);
    Double(p.X);
    Double(p.Y);
    if (dim != gisDimensionXYM) Double(p.Z);
    if (dim != gisDimensionXYZ) Double(p.M);
  }
  // Fills a whole tuple, Z and M included, so an empty point takes as many bytes as any other.
  void NaNTuple() {
    const std::size_t values = TupleSize(shape) / 8;
    for (std::size_t i = 0; i < values; ++i) Double(std::numeric_limits<double>::quiet_NaN());
  }
  // The points of a part, the count first; from the last point when `_reversed`.
  void Part(int _part, bool _reversed) {
    const int size = shape.GetPartSize(_part);
    Count(static_cast<std::size_t>(size));
    // Four points reversed go out as 3, 2, 1, 0. A closed ring stays closed, since its equal ends
    // only change places.
    for (int i = 0; i < size; ++i) Tuple(_part, _reversed ? size - 1 - i : i);
  }
  // The points of a ring part closed with its first point when open, and of at least four
  // points; `_size` is the count RingSize gives.
  void ClosedPart(int _part, int _size) {
    Count(static_cast<std::size_t>(_size));
    const int stored = shape.GetPartSize(_part);
    // Past the stored points the first one is repeated. With `_size` 4, an open a, b, c is written
    // a, b, c, a, and a lone pair a, b is written a, b, a, a.
    for (int i = 0; i < _size; ++i) Tuple(_part, i < stored ? i : 0);
  }
  // One triangle of a part as a closed ring.
  void Triangle(int _part, const std::array<int, 3>& _corners) {
    // A triangle is a polygon of one ring: the counts are one ring and four points, the fourth
    // being the first corner again. GisExportMultiPatchToWKB sizes it with the same terms.
    Header(kTriangle);
    Count(1);
    Count(4);
    for (const int pos : _corners) Tuple(_part, pos);
    Tuple(_part, _corners[0]);
  }
  // Moves the array out and leaves the writer spent, which is why it can be called only on an
  // rvalue.
  std::vector<std::uint8_t> Take() && { return std::move(bytes); }

 private:
  void Double(double _value) {
    view.WriteDouble(static_cast<std::int32_t>(offset), _value);
    offset += 8;
  }

  const TGIS_Shape& shape;
  std::uint32_t code;
  // Must stay declared ahead of `view`, which takes its data pointer during construction. Resizing
  // it later could move the bytes and leave `view` pointing at freed memory.
  std::vector<std::uint8_t> bytes;
  TGIS_Bytes view;
  std::size_t offset = 0;
};

// What WkbOut::Part writes for a part: five XY points take 4 + 5 * 16 = 84 bytes.
std::size_t PartBytes(const TGIS_Shape& _shape, int _part) {
  return kCountSize + static_cast<std::size_t>(_shape.GetPartSize(_part)) * TupleSize(_shape);
}

// Twice the signed area of a ring, positive when it runs counter-clockwise.
double SignedArea(const TGIS_Shape& _shape, int _part) {
  return foundation::RingSignedArea2(
      static_cast<std::size_t>(_shape.GetPartSize(_part)),
      [&](std::size_t _i) { return _shape.GetPoint(_part, static_cast<int>(_i)); });
}

// The rings of one polygon: the outer one counter-clockwise, the holes clockwise.
void WriteRings(WkbOut& _out, const TGIS_Shape& _shape, std::span<const int> _rings) {
  _out.Count(_rings.size());
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    const double area = SignedArea(_shape, _rings[i]);
    // The first ring in `_rings` is taken as the outer one. A clockwise outer ring with area -2 is
    // reversed, and a hole with area 2 is reversed too. At zero area the outer ring is kept and a
    // hole is reversed. The reader turns rings the opposite way when it stores them.
    _out.Part(_rings[i], i == 0 ? area < 0 : area >= 0);
  }
}

// The size of what WriteRings writes, without the polygon's header. Turning a ring does not change
// its size.
std::size_t RingsBytes(const TGIS_Shape& _shape, std::span<const int> _rings) {
  std::size_t size = kCountSize;
  for (int ring : _rings) size += PartBytes(_shape, ring);
  return size;
}

// The points a ring part is written with: closed, and of at least four points, as the text
// writer closes it.
int ClosedRingSize(const TGIS_Shape& _shape, int _part) {
  const int size = _shape.GetPartSize(_part);
  const TGIS_Point first = _shape.GetPoint(_part, 0);
  const TGIS_Point last = _shape.GetPoint(_part, size - 1);
  // Only X and Y are compared, so ends that differ in Z or M still count as closed. A single point
  // equals itself but is not a ring yet, hence the size test.
  const bool closed = size > 1 && first.X == last.X && first.Y == last.Y;
  // A closed ring of 5 stays 5 and an open one of 4 becomes 5. One point would give 2 and a closed
  // a, b, a gives 3; both are raised to 4.
  return std::max(closed ? size : size + 1, 4);
}

// An empty point is written with NaN coordinates, as GEOS and OGR write it and read it back (the
// header alone, which they refuse, would also take a following member's bytes for its
// coordinates).
std::vector<std::uint8_t> PointWkb(const TGIS_ShapePoint& _shape) {
  // Held until the function returns, so measuring and writing see the shape under the same lock.
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  WkbOut out(_shape, kHeaderSize + TupleSize(_shape));
  out.Header(kPoint);
  if (_shape.IsEmpty())
    out.NaNTuple();
  else
    out.Tuple(0, 0);
  return std::move(out).Take();
}

}  // namespace

std::vector<std::uint8_t> GisExportPointToWKB(const TGIS_ShapePoint& _shape) {
  return PointWkb(_shape);
}

std::vector<std::uint8_t> GisExportMultiPointToWKB(const TGIS_ShapeMultiPoint& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  // An empty multipoint is written as a header and a zero count. Three XY points take 9 + 3 * 21 =
  // 72 bytes, since each repeats a point header. All points are read from part 0.
  const int count = _shape.IsEmpty() ? 0 : _shape.GetNumPoints();
  WkbOut out(_shape, kHeaderSize + kCountSize +
                         static_cast<std::size_t>(count) * (kHeaderSize + TupleSize(_shape)));
  out.Header(kMultiPoint);
  out.Count(static_cast<std::size_t>(count));
  for (int pos = 0; pos < count; ++pos) {
    out.Header(kPoint);
    out.Tuple(0, pos);
  }
  return std::move(out).Take();
}

std::vector<std::uint8_t> GisExportArcToWKB(const TGIS_ShapeArc& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const int parts = _shape.GetNumParts();
  // Exactly one part makes a plain line string. Several make a multi line string, and so does an
  // arc without parts, with a count of zero.
  if (parts == 1) {
    WkbOut out(_shape, kHeaderSize + PartBytes(_shape, 0));
    out.Header(kLineString);
    out.Part(0, false);
    return std::move(out).Take();
  }
  std::size_t size = kHeaderSize + kCountSize;
  for (int part = 0; part < parts; ++part) size += kHeaderSize + PartBytes(_shape, part);
  WkbOut out(_shape, size);
  out.Header(kMultiLineString);
  out.Count(static_cast<std::size_t>(parts));
  for (int part = 0; part < parts; ++part) {
    out.Header(kLineString);
    out.Part(part, false);
  }
  return std::move(out).Take();
}

std::vector<std::uint8_t> GisExportPolygonToWKB(const TGIS_ShapePolygon& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  // Each group is one polygon, its outer ring first, as WriteRings expects. An empty shape has no
  // groups and so becomes a multipolygon with a count of zero.
  const geometry::RingGroups groups =
      _shape.IsEmpty() ? geometry::RingGroups{} : geometry::GroupPolygonRings(_shape);
  if (groups.size() == 1) {
    WkbOut out(_shape, kHeaderSize + RingsBytes(_shape, groups.front()));
    out.Header(kPolygon);
    WriteRings(out, _shape, groups.front());
    return std::move(out).Take();
  }
  std::size_t size = kHeaderSize + kCountSize;
  for (std::size_t i = 0; i < groups.size(); ++i)
    size += kHeaderSize + RingsBytes(_shape, groups[i]);
  WkbOut out(_shape, size);
  out.Header(kMultiPolygon);
  out.Count(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    out.Header(kPolygon);
    WriteRings(out, _shape, groups[i]);
  }
  return std::move(out).Take();
}

std::vector<std::uint8_t> GisExportMultiPatchToWKB(const TGIS_ShapeMultiPatch& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const shapes::MultiPatchFaces faces =
      _shape.IsEmpty() ? shapes::MultiPatchFaces{} : shapes::ReadMultiPatchFaces(_shape);
  // Each surface is a member of its own, while all polygons together make one multipolygon: two
  // surfaces and three polygons give three members.
  const std::size_t members = faces.surfaces.size() + (faces.polygons.empty() ? 0 : 1);
  const std::size_t tuple = TupleSize(_shape);
  std::size_t size = members == 1 ? 0 : kHeaderSize + kCountSize;
  // The bytes of a TIN: its header and count, then for each triangle a header, two counts and four
  // points. An XYZ triangle takes 5 + 8 + 4 * 24 = 109 bytes.
  for (const auto& surface : faces.surfaces)
    size += kHeaderSize + kCountSize +
            surface.triangles.size() * (kHeaderSize + 2 * kCountSize + 4 * tuple);
  if (!faces.polygons.empty() || members == 0) size += kHeaderSize + kCountSize;
  for (const auto& polygon : faces.polygons) {
    size += kHeaderSize + kCountSize;
    for (const int ring : polygon)
      size += kCountSize + static_cast<std::size_t>(ClosedRingSize(_shape, ring)) * tuple;
  }
  WkbOut out(_shape, size);
  // A single surface, or polygons alone, go out bare; the collection header is needed only to hold
  // several members together.
  if (members > 1) {
    out.Header(kGeometryCollection);
    out.Count(members);
  }
  for (const auto& surface : faces.surfaces) {
    out.Header(kTin);
    out.Count(surface.triangles.size());
    for (const auto& triangle : surface.triangles) out.Triangle(surface.part, triangle);
  }
  if (!faces.polygons.empty() || members == 0) {
    out.Header(kMultiPolygon);
    out.Count(faces.polygons.size());
  }
  // The rings as stored, as the peers read them: an outer face keeps its turn.
  for (const auto& polygon : faces.polygons) {
    out.Header(kPolygon);
    out.Count(polygon.size());
    // ClosedRingSize is asked again with the same arguments as in the size sum, so the points
    // written match the bytes set aside for them.
    for (const int ring : polygon) out.ClosedPart(ring, ClosedRingSize(_shape, ring));
  }
  return std::move(out).Take();
}

namespace {

// A collection's array in `_dimension`: its header with that dimension's code, then its
// members, each lifted to it where it has fewer dimensions, so that the type codes agree with
// what the members hold.
void AppendCollection(const TGIS_ShapeComplex& _shape, TGIS_DimensionType _dimension,
                      std::vector<std::uint8_t>& _bytes) {
  // This collection may start in the middle of the array, because nested ones append to the same
  // vector. Its header offsets are therefore counted from `at`.
  const std::size_t at = _bytes.size();
  _bytes.resize(at + kHeaderSize + kCountSize);
  // Made after the resize and used only for the header. Appending members can move the vector's
  // memory, so this view must not be used once the loop has begun.
  TGIS_Bytes view(_bytes.data(), 0, static_cast<std::int32_t>(_bytes.size()));
  _bytes[at] = 1;  // little-endian
  view.WriteInt32(static_cast<std::int32_t>(at + 1),
                  static_cast<std::int32_t>(kGeometryCollection + DimensionOffset(_dimension)));
  view.WriteInt32(static_cast<std::int32_t>(at + kHeaderSize), _shape.ShapesCount());
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    // Owns the lifted copy when one is made. `member` may refer to it, so it has to live until the
    // member has been written.
    std::unique_ptr<TGIS_Shape> lifted;
    const TGIS_Shape& member = geometry::MemberInDimension(*_shape.GetShape(i), _dimension, lifted);
    if (const auto* nested = dynamic_cast<const TGIS_ShapeComplex*>(&member)) {
      // Recurses directly to keep the outer `_dimension`; going through ExportShapeToWKB would
      // work out a new one from the nested collection alone.
      AppendCollection(*nested, _dimension, _bytes);
    } else {
      const std::vector<std::uint8_t> bytes = geometry::ExportShapeToWKB(member);
      _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    }
  }
}

}  // namespace

std::vector<std::uint8_t> GisExportComplexToWKB(const TGIS_ShapeComplex& _shape) {
  std::vector<std::uint8_t> bytes;
  // The dimension is chosen once, for the outermost collection, and handed down to every level.
  AppendCollection(_shape, geometry::CollectionDimension(_shape), bytes);
  return bytes;
}

// The EWKB exporters return the ISO form unchanged, with no flag bits and no SRID;
// GisCreateShapeFromEWKB reads both forms.
std::vector<std::uint8_t> GisExportPointToEWKB(const TGIS_ShapePoint& _shape) {
  return GisExportPointToWKB(_shape);
}
std::vector<std::uint8_t> GisExportMultiPointToEWKB(const TGIS_ShapeMultiPoint& _shape) {
  return GisExportMultiPointToWKB(_shape);
}
std::vector<std::uint8_t> GisExportArcToEWKB(const TGIS_ShapeArc& _shape) {
  return GisExportArcToWKB(_shape);
}
std::vector<std::uint8_t> GisExportPolygonToEWKB(const TGIS_ShapePolygon& _shape) {
  return GisExportPolygonToWKB(_shape);
}
std::vector<std::uint8_t> GisExportComplexToEWKB(const TGIS_ShapeComplex& _shape) {
  return GisExportComplexToWKB(_shape);
}

namespace geometry {

// Tries one class after another and takes the first match. A dynamic_cast also succeeds for
// derived classes, so a class that derives from another one tested here has to come before it.
std::vector<std::uint8_t> ExportShapeToWKB(const TGIS_Shape& _shape) {
  if (const auto* point = dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return GisExportPointToWKB(*point);
  if (const auto* multipoint = dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return GisExportMultiPointToWKB(*multipoint);
  if (const auto* arc = dynamic_cast<const TGIS_ShapeArc*>(&_shape)) return GisExportArcToWKB(*arc);
  if (const auto* multipatch = dynamic_cast<const TGIS_ShapeMultiPatch*>(&_shape))
    return GisExportMultiPatchToWKB(*multipatch);
  if (const auto* polygon = dynamic_cast<const TGIS_ShapePolygon*>(&_shape))
    return GisExportPolygonToWKB(*polygon);
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return GisExportComplexToWKB(*complex);
  // Reached by a shape of none of the classes above; there is no empty result to check for.
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

}  // namespace geometry
