/*
 * Serialises shapes into length-prefixed binary geometries, working out the exact size of each
 * blob before a byte of it is written. ExportShapeToGDO picks the writer by runtime class, and the
 * complex writer calls it back for its members, so nesting is handled by recursion. The size
 * helpers and the write helpers mirror each other and have to be changed together, because GdoOut
 * allocates once and never grows. Results are built in a local buffer and moved into the caller's
 * vector at the end, so an exception on the way leaves that vector as it was.
 */
#include "geometry/gdo_writer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>

#include "foundation/bytes.h"
#include "foundation/exception.h"
#include "foundation/orientation.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/gdo_kinds.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

namespace gdo = geometry::gdo;

constexpr std::size_t kTriple = 24;
// A geometry of one count and its triples: header, count, points.
std::size_t CountedSize(std::size_t _points) { return gdo::kHeaderSize + 4 + kTriple * _points; }

// Sizes beyond the 32-bit lengths of the format cannot be written.
void CheckSize(std::size_t _size) {
  // Passing this check is what makes the later casts of offsets, lengths and point counts to 32
  // bits lossless, since none of them exceeds the total size.
  if (_size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

// The blob of a known size, filled front to back through the engine's byte view.
class GdoOut {
 public:
  // The comma expression runs the check before the vector allocates. The view points into the
  // vector's storage, so `bytes` must stay declared before `view` and must not be resized while
  // writing.
  GdoOut(const TGIS_Shape& _shape, std::size_t _size)
      : shape(_shape),
        bytes((CheckSize(_size), _size)),
        view(bytes.data(), 0, static_cast<std::int32_t>(_size)) {}

  void Header(std::uint16_t _kind) {
    // The kind is merged into the first header word, where the reader peeks for it; the other
    // three words are the same for every kind.
    Int32(static_cast<std::int32_t>(gdo::kHeaderWords[0] | _kind));
    for (int i = 1; i < 4; ++i) Int32(static_cast<std::int32_t>(gdo::kHeaderWords[i]));
  }
  void Int32(std::int32_t _value) {
    view.WriteInt32(static_cast<std::int32_t>(offset), _value);
    offset += 4;
  }
  void Length(std::size_t _value) { Int32(static_cast<std::int32_t>(_value)); }
  // X, Y and the third number: Z, M for an XYM shape, else 0.
  void Triple(int _part, int _pos) {
    // A shape with both Z and M keeps only Z, as there is room for three numbers; its M values are
    // not written.
    const TGIS_Point3D p = shape.GetPoint3D(_part, _pos);
    double third = 0;
    switch (shape.Dimension()) {
      case gisDimensionXYZ:
      case gisDimensionXYZM:
        third = p.Z;
        break;
      case gisDimensionXYM:
        third = p.M;
        break;
      default:
        break;
    }
    Double(p.X);
    Double(p.Y);
    Double(third);
  }
  // A polyline or polygon geometry of one part.
  void Counted(std::uint16_t _kind, int _part) {
    // Writes exactly CountedSize bytes: a part of 5 points takes 16 + 4 + 5 * 24 = 140.
    Header(_kind);
    const int size = shape.GetPartSize(_part);
    Int32(size);
    for (int pos = 0; pos < size; ++pos) Triple(_part, pos);
  }
  // Gives the buffer away, so it is called on an rvalue, after the last write.
  std::vector<std::uint8_t> Take() && { return std::move(bytes); }

 private:
  void Double(double _value) {
    view.WriteDouble(static_cast<std::int32_t>(offset), _value);
    offset += 8;
  }

  const TGIS_Shape& shape;
  std::vector<std::uint8_t> bytes;
  TGIS_Bytes view;
  // The next byte to write. Each write moves it on by its own width, so calls must follow the
  // order of the format, and it should end at the size given to the constructor.
  std::size_t offset = 0;
};

std::size_t PartPoints(const TGIS_Shape& _shape, int _part) {
  return static_cast<std::size_t>(_shape.GetPartSize(_part));
}

// Whether the first point of ring `_inner` lies inside ring `_outer` by the even-odd rule (a
// ray towards +X); a shape whose extent is a single point holds that point.
bool StartsInside(const TGIS_Shape& _shape, int _outer, int _inner) {
  // Needs at least one point in `_inner`, which RingGroups checks before calling.
  const TGIS_Point p = _shape.GetPoint(_inner, 0);
  const TGIS_Extent box = _shape.Extent();
  if (box.XMin == box.XMax && box.YMin == box.YMax) return p.X == box.XMin && p.Y == box.YMin;
  const int size = _shape.GetPartSize(_outer);
  bool inside = false;
  // `j` trails `i` and starts at the last point, so the closing edge is tested too. For a square
  // from 0 to 10, the point (5, 5) crosses one edge and is inside, while (-5, 5) crosses two and
  // is outside. A ring without points gives false.
  for (int i = 0, j = size - 1; i < size; j = i++)
    if (foundation::CrossesRayEast(_shape.GetPoint(_outer, j), _shape.GetPoint(_outer, i), p))
      inside = !inside;
  return inside;
}

// The rings in their order, each group an outer ring and the rings after it that start inside
// it.
std::vector<std::vector<int>> RingGroups(const TGIS_Shape& _shape) {
  std::vector<std::vector<int>> groups;
  for (int ring = 0; ring < _shape.GetNumParts(); ++ring) {
    // Only the latest group is tried, so a hole joins its outer ring only if no other group has
    // started in between. Rings A, hole of A, B, hole of B give {0, 1} and {2, 3}. A ring without
    // points has no start to test and opens a group of its own.
    if (!groups.empty() && _shape.GetPartSize(ring) > 0 &&
        StartsInside(_shape, groups.back().front(), ring))
      groups.back().push_back(ring);
    else
      groups.push_back({ring});
  }
  return groups;
}

// The size of the collection that holds a group's holes; index 0 is the outer ring and is left
// out. Each hole costs a 4-byte length on top of its own geometry.
std::size_t HolesSize(const TGIS_Shape& _shape, const std::vector<int>& _group) {
  std::size_t size = gdo::kHeaderSize + 4;
  for (std::size_t i = 1; i < _group.size(); ++i)
    size += 4 + CountedSize(PartPoints(_shape, _group[i]));
  return size;
}

// Must match what WriteGroup writes, since it is used both for the total and for the length in
// front of the group. An outer ring and one hole of 5 points each take 16 + 4 + 140 + 4 + 164 =
// 328 bytes.
std::size_t GroupSize(const TGIS_Shape& _shape, const std::vector<int>& _group) {
  const std::size_t outer = CountedSize(PartPoints(_shape, _group.front()));
  if (_group.size() == 1) return outer;
  return gdo::kHeaderSize + 4 + outer + 4 + HolesSize(_shape, _group);
}

// A boundary is two length-prefixed elements, the outer polygon and then the collection of holes,
// in the order the reader takes them. A lone ring needs no boundary around it.
void WriteGroup(GdoOut& _out, const TGIS_Shape& _shape, const std::vector<int>& _group) {
  if (_group.size() == 1) {
    _out.Counted(gdo::kPolygon, _group.front());
    return;
  }
  _out.Header(gdo::kBoundary);
  _out.Length(CountedSize(PartPoints(_shape, _group.front())));
  _out.Counted(gdo::kPolygon, _group.front());
  _out.Length(HolesSize(_shape, _group));
  _out.Header(gdo::kCollection);
  _out.Length(_group.size() - 1);
  for (std::size_t i = 1; i < _group.size(); ++i) {
    _out.Length(CountedSize(PartPoints(_shape, _group[i])));
    _out.Counted(gdo::kPolygon, _group[i]);
  }
}

// The rings of a polygon as they are stored.
void WriteRings(const TGIS_Shape& _rings, std::vector<std::uint8_t>& _gdo) {
  const TGIS_Shape::LockSwitch stored(_rings, gisLockProjection);
  // A single ring is written bare; two or more go into a collection, even when they form just one
  // group.
  if (_rings.GetNumParts() == 1) {
    GdoOut out(_rings, CountedSize(PartPoints(_rings, 0)));
    out.Counted(gdo::kPolygon, 0);
    _gdo = std::move(out).Take();
    return;
  }
  const std::vector<std::vector<int>> groups = RingGroups(_rings);
  std::size_t size = gdo::kHeaderSize + 4;
  for (const std::vector<int>& group : groups) size += 4 + GroupSize(_rings, group);
  GdoOut out(_rings, size);
  out.Header(gdo::kCollection);
  out.Length(groups.size());
  for (const std::vector<int>& group : groups) {
    out.Length(GroupSize(_rings, group));
    WriteGroup(out, _rings, group);
  }
  _gdo = std::move(out).Take();
}

}  // namespace

void GisExportPointToGDO(const TGIS_ShapePoint& _shape, std::vector<std::uint8_t>& _gdo) {
  if (_shape.IsEmpty()) return;
  // A named local, so the lock lasts until the function returns and covers every point read below.
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  GdoOut out(_shape, gdo::kHeaderSize + kTriple);
  out.Header(gdo::kPoint);
  out.Triple(0, 0);
  _gdo = std::move(out).Take();
}

void GisExportMultiPointToGDO(const TGIS_ShapeMultiPoint& _shape, std::vector<std::uint8_t>& _gdo) {
  if (_shape.IsEmpty()) return;
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const std::size_t count = PartPoints(_shape, 0);
  // Each member is a complete point geometry with its own header, so 3 points take 16 + 4 + 3 * (4
  // + 40) = 152 bytes.
  constexpr std::size_t point = gdo::kHeaderSize + kTriple;
  GdoOut out(_shape, gdo::kHeaderSize + 4 + count * (4 + point));
  out.Header(gdo::kCollection);
  out.Length(count);
  for (std::size_t pos = 0; pos < count; ++pos) {
    out.Length(point);
    out.Header(gdo::kPoint);
    out.Triple(0, static_cast<int>(pos));
  }
  _gdo = std::move(out).Take();
}

void GisExportArcToGDO(const TGIS_ShapeArc& _shape, std::vector<std::uint8_t>& _gdo) {
  if (_shape.IsEmpty()) return;
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const int parts = _shape.GetNumParts();
  if (parts == 1) {
    GdoOut out(_shape, CountedSize(PartPoints(_shape, 0)));
    out.Counted(gdo::kPolyline, 0);
    _gdo = std::move(out).Take();
    return;
  }
  // Parts of 2 and 3 points take 68 and 92 bytes, so the whole is 20 + 72 + 96 = 188.
  std::size_t size = gdo::kHeaderSize + 4;
  for (int part = 0; part < parts; ++part) size += 4 + CountedSize(PartPoints(_shape, part));
  GdoOut out(_shape, size);
  out.Header(gdo::kCompositePolyline);
  out.Int32(parts);
  for (int part = 0; part < parts; ++part) {
    out.Length(CountedSize(PartPoints(_shape, part)));
    out.Counted(gdo::kPolyline, part);
  }
  _gdo = std::move(out).Take();
}

void GisExportPolygonToGDO(const TGIS_ShapePolygon& _shape, std::vector<std::uint8_t>& _gdo) {
  if (_shape.IsEmpty()) return;
  // The rings are grouped by where they start, which holds only for rings that neither cross nor
  // lie wrongly nested: a repaired copy is written. The repair into a copy only reads the shape.
  TGIS_Topology engine;
  bool wasfixed = false;
  const std::unique_ptr<TGIS_Shape> repaired =
      engine.FixShapeExCopy(const_cast<TGIS_ShapePolygon*>(&_shape), wasfixed);
  // The one byte makes the result non-empty, so a complex shape counts such a polygon as a member
  // of length 1 instead of leaving it out.
  if (!repaired || repaired->GetNumParts() == 0) {
    _gdo.assign(1, 0);
    return;
  }
  WriteRings(*repaired, _gdo);
}

void GisExportComplexToGDO(const TGIS_ShapeComplex& _shape, std::vector<std::uint8_t>& _gdo) {
  if (_shape.IsEmpty()) return;
  // Members are exported first because their sizes are known only then. A member of a class
  // without a writer throws and ends the whole export.
  std::vector<std::vector<std::uint8_t>> members;
  std::size_t size = gdo::kHeaderSize + 4;
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    std::vector<std::uint8_t> member;
    geometry::ExportShapeToGDO(*_shape.GetShape(i), member);
    // An empty member writes nothing; it is left out and not counted.
    if (member.empty()) continue;
    size += 4 + member.size();
    members.push_back(std::move(member));
  }
  if (members.empty()) return;
  // GdoOut serves here for the size check, the allocation and the first 20 bytes; the members are
  // already bytes and are copied in behind them.
  GdoOut out(_shape, size);
  out.Header(gdo::kCollection);
  out.Length(members.size());
  std::vector<std::uint8_t> bytes = std::move(out).Take();
  // Starts right after the header and count. Members of 40 and 140 bytes put their lengths at 20
  // and 64 and end at 208, the size summed above.
  std::size_t offset = gdo::kHeaderSize + 4;
  TGIS_Bytes view(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
  for (const std::vector<std::uint8_t>& member : members) {
    view.WriteInt32(static_cast<std::int32_t>(offset), static_cast<std::int32_t>(member.size()));
    std::copy(member.begin(), member.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4));
    offset += 4 + member.size();
  }
  _gdo = std::move(bytes);
}

namespace geometry {

// The casts test the runtime type, so a caller needs only a base reference; the first class that
// matches wins.
void ExportShapeToGDO(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _gdo) {
  if (const auto* point = dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return GisExportPointToGDO(*point, _gdo);
  if (const auto* multipoint = dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return GisExportMultiPointToGDO(*multipoint, _gdo);
  if (const auto* arc = dynamic_cast<const TGIS_ShapeArc*>(&_shape))
    return GisExportArcToGDO(*arc, _gdo);
  // A multipatch is a polygon to this writer.
  if (const auto* polygon = dynamic_cast<const TGIS_ShapePolygon*>(&_shape))
    return GisExportPolygonToGDO(*polygon, _gdo);
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return GisExportComplexToGDO(*complex, _gdo);
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

}  // namespace geometry
