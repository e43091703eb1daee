/*
 * Decodes one shape buffer into a new shape. The entry point wraps the bytes in a bounds-checked
 * view, matches the leading type word against a table, and passes the view to the reader for that
 * kind. The readers here let PointArrays check coordinate blocks before a shape is made, then add
 * the points between Lock and Unlock. Unusable input throws Refused at whatever depth; the entry
 * point catches it, so a half-built shape is freed and the caller gets null.
 */
#include "geometry/shape_buffer_reader.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/shape_buffer_curves.h"
#include "geometry/shape_buffer_multipatch.h"
#include "geometry/shape_buffer_view.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using namespace geometry::shape_buffer;

constexpr std::uint32_t kHasZ = 0x80000000u;
constexpr std::uint32_t kHasM = 0x40000000u;
constexpr std::uint32_t kHasCurves = 0x20000000u;

enum class Kind { kPoint, kMultiPoint, kPolyline, kPolygon, kMultiPatch };

// The plain codes (matched against the whole word; 0 fills unused places, and the word 0 is the
// null shape, settled first), the general code (matched against the low byte) and the plain
// codes that carry Z and M themselves.
struct TypeRule {
  Kind ShapeKind;
  std::array<std::uint32_t, 4> Codes;
  std::uint32_t General;
  std::array<std::uint32_t, 2> WithZ;
  std::array<std::uint32_t, 2> WithM;
};

// In the point row, 11 stands in both lists and gives XYZM, while 9 gives XYZ, 21 XYM and 1 XY.
constexpr TypeRule kTypes[] = {
    {Kind::kPoint, {1, 21, 11, 9}, 52, {11, 9}, {21, 11}},
    {Kind::kMultiPoint, {8, 28, 18, 20}, 53, {18, 20}, {28, 18}},
    {Kind::kPolyline, {3, 23, 13, 10}, 50, {13, 10}, {23, 13}},
    {Kind::kPolygon, {5, 25, 15, 19}, 51, {15, 19}, {25, 15}},
    {Kind::kMultiPatch, {32, 31, 0, 0}, 54, {32, 31}, {32, 31}},
};

struct TypeInfo {
  Kind ShapeKind;
  bool Z;
  bool M;
  // The measures come from the code alone, not from a flag.
  bool OptionalM;
};

template <std::size_t N>
bool Among(std::uint32_t _word, const std::array<std::uint32_t, N>& _codes) {
  for (std::uint32_t code : _codes)
    if (code != 0 && code == _word) return true;
  return false;
}

// The flags only matter with a general code: 0xC0000032 has the low byte 50 and is a polyline with
// Z and M, while 0x80000003 equals no plain code and is refused. OptionalM is also true without
// measures, so read it together with M.
std::optional<TypeInfo> Classify(std::uint32_t _word) {
  for (const TypeRule& rule : kTypes) {
    if (Among(_word, rule.Codes) || (_word & 0xFFu) == rule.General)
      return TypeInfo{rule.ShapeKind, (_word & kHasZ) != 0 || Among(_word, rule.WithZ),
                      (_word & kHasM) != 0 || Among(_word, rule.WithM), (_word & kHasM) == 0};
  }
  return std::nullopt;
}

TGIS_DimensionType Dimension(bool _z, bool _m) {
  if (_z && _m) return gisDimensionXYZM;
  if (_z) return gisDimensionXYZ;
  if (_m) return gisDimensionXYM;
  return gisDimensionXY;
}

// Measures without Z also take the 3D path, because only that one passes M on.
void AddPoint(TGIS_Shape& _shape, const TGIS_Point3D& _p, bool _threeD) {
  if (_threeD)
    _shape.AddPoint3D(_p);
  else
    _shape.AddPoint({_p.X, _p.Y});
}

// A single point stores bare Z and M values without the ranges that precede them in PointArrays,
// so that serves for X and Y alone.
std::unique_ptr<TGIS_Shape> ReadPoint(const BufferView& _view, const TypeInfo& _type) {
  // X, Y at 4, then Z and M where the type has them.
  const PointArrays point(_view, 1, 4, false, false, false);
  TGIS_Point3D p = point.At(_view, 0);
  std::uint64_t next = 20;
  if (_type.Z) {
    p.Z = _view.Double(next);
    if (!std::isfinite(p.Z)) throw Refused{};
    next += 8;
  }
  // A code 11 buffer of 28 bytes ends right after Z: M is then not read, yet the shape still gets
  // the XYZM dimension.
  if (_type.M && !(_type.OptionalM && next == _view.Size())) {
    p.M = _view.Double(next);
    if (std::isnan(p.M)) p.M = 0;
    if (std::isinf(p.M)) throw Refused{};
  }
  auto shape = std::make_unique<TGIS_ShapePoint>(Dimension(_type.Z, _type.M));
  shape->Lock(gisLockInternal);
  shape->AddPart();
  AddPoint(*shape, p, _type.Z || _type.M);
  shape->Unlock();
  return shape;
}

std::unique_ptr<TGIS_Shape> ReadMultiPoint(const BufferView& _view, const TypeInfo& _type) {
  const PointArrays points(_view, _view.Count(36), 40, _type.Z, _type.M, _type.OptionalM);
  auto shape = std::make_unique<TGIS_ShapeMultiPoint>(Dimension(_type.Z, _type.M));
  shape->Lock(gisLockInternal);
  shape->AddPart();
  for (std::uint64_t i = 0; i < points.Count; ++i)
    AddPoint(*shape, points.At(_view, i), _type.Z || _type.M);
  shape->Unlock();
  return shape;
}

// The part starts at `_offset`: rising from 0 to at most the point count.
std::vector<std::uint64_t> PartStarts(const BufferView& _view, std::uint64_t _offset,
                                      std::uint64_t _parts, std::uint64_t _points) {
  // Checked before the reserve, so that a count larger than the buffer can hold never becomes a
  // huge allocation.
  _view.Need(_offset, 4 * _parts);
  std::vector<std::uint64_t> starts;
  starts.reserve(static_cast<std::size_t>(_parts));
  for (std::uint64_t k = 0; k < _parts; ++k) {
    const std::uint64_t start = _view.Count(_offset + 4 * k);
    // Equal neighbours pass and make an empty part.
    if (start > _points || (!starts.empty() && start < starts.back())) throw Refused{};
    starts.push_back(start);
  }
  return starts;
}

std::unique_ptr<TGIS_Shape> ReadLines(const BufferView& _view, std::uint32_t _word,
                                      const TypeInfo& _type) {
  const std::uint64_t parts = _view.Count(36);
  const std::uint64_t count = _view.Count(40);
  const std::vector<std::uint64_t> starts = PartStarts(_view, 44, parts, count);
  // With two parts and 8 plain XY points, the starts fill 44 to 51, the points begin at 52 and End
  // is 52 + 128 = 180, where the curve count stands if flagged, its records from 184.
  const PointArrays points(_view, count, 44 + 4 * parts, _type.Z, _type.M, _type.OptionalM);
  std::vector<CurveSegment> curves;
  if (_word & kHasCurves)
    curves = ReadCurveSegments(_view, points.End + 4, _view.Count(points.End));

  const TGIS_DimensionType dim = Dimension(_type.Z, _type.M);
  std::unique_ptr<TGIS_Shape> shape;
  if (_type.ShapeKind == Kind::kPolyline)
    shape = std::make_unique<TGIS_ShapeArc>(dim);
  else
    shape = std::make_unique<TGIS_ShapePolygon>(dim);
  const bool threeD = _type.Z || _type.M;
  shape->Lock(gisLockInternal);
  // One cursor runs over the records, so they must come in rising order of StartIndex: a record
  // with StartIndex 3 is taken at point 4, with point 3 as its start. An unmatched record holds
  // back those after it.
  std::size_t nextCurve = 0;
  std::optional<TGIS_Point3D> previous;
  for (std::uint64_t k = 0; k < parts; ++k) {
    shape->AddPart();
    const std::uint64_t end = k + 1 < parts ? starts[k + 1] : count;
    for (std::uint64_t g = starts[k]; g < end; ++g) {
      const TGIS_Point3D p = points.At(_view, g);
      // A segment record ends at the point after its start point.
      if (previous && nextCurve < curves.size() &&
          curves[nextCurve].StartIndex + 1 == static_cast<std::int64_t>(g)) {
        AddCurveSegment(*shape, curves[nextCurve], *previous, p, threeD);
        ++nextCurve;
      } else {
        AddPoint(*shape, p, threeD);
      }
      previous = p;
    }
  }
  shape->Unlock();
  // Curves stroked from far-out numbers may overflow where the numbers themselves did not.
  const TGIS_Extent box = shape->Extent();
  if (!std::isfinite(box.XMin) || !std::isfinite(box.YMin) || !std::isfinite(box.XMax) ||
      !std::isfinite(box.YMax))
    throw Refused{};
  return shape;
}

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromShapeBuffer(const TGIS_Bytes* _buffer) {
  if (!_buffer) return nullptr;
  const BufferView view(*_buffer);
  // The type word is read inside the try because a buffer under 4 bytes already refuses there.
  // Other exceptions, such as a failed allocation, pass on to the caller.
  try {
    const std::uint32_t word = view.UInt32(0);
    if (word == 0) return nullptr;
    const std::optional<TypeInfo> type = Classify(word);
    if (!type) return nullptr;
    switch (type->ShapeKind) {
      case Kind::kPoint:
        return ReadPoint(view, *type);
      case Kind::kMultiPoint:
        return ReadMultiPoint(view, *type);
      case Kind::kPolyline:
      case Kind::kPolygon:
        return ReadLines(view, word, *type);
      case Kind::kMultiPatch:
        return ReadMultiPatch(view, word, Dimension(type->Z, type->M));
    }
  } catch (const Refused&) {
  }
  return nullptr;
}
