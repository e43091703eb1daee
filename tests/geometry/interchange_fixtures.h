#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "geometry/wkt_ring_groups.h"
#include "shapes/shape.h"
#include "shapes/shape_complex.h"

namespace interchange_test {

// The groups of rings as lists of part numbers, to compare with lists written out.
inline std::vector<std::vector<int>> GroupLists(const geometry::RingGroups& _groups) {
  std::vector<std::vector<int>> lists;
  for (std::size_t g = 0; g < _groups.size(); ++g)
    lists.emplace_back(_groups[g].begin(), _groups[g].end());
  return lists;
}

using Part = std::vector<TGIS_Point3D>;
using Parts = std::vector<Part>;

// Every part's points as stored (Z and M 0 where the dimension has none).
inline Parts StoredParts(const TGIS_Shape& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  Parts parts;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    Part points;
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos)
      points.push_back(_shape.GetPoint3D(part, pos));
    parts.push_back(points);
  }
  return parts;
}

// The non-empty parts of the shape, or of its members in order.
inline void FlatParts(const TGIS_Shape& _shape, Parts& _out) {
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape)) {
    for (int i = 0; i < complex->ShapesCount(); ++i) FlatParts(*complex->GetShape(i), _out);
    return;
  }
  for (const Part& part : StoredParts(_shape))
    if (!part.empty()) _out.push_back(part);
}

inline bool SamePoint(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return _a.X == _b.X && _a.Y == _b.Y && _a.Z == _b.Z && _a.M == _b.M;
}

// The position that a "0139" error reports; -1 for another error.
template <typename Call>
int ParseErrorPosition(Call&& _call) {
  try {
    _call();
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 139) return -1;
    return e.RefCode();
  }
  ADD_FAILURE() << "no error";
  return -2;
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> _values) {
  std::vector<std::uint8_t> bytes;
  for (int v : _values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

inline void AppendUInt32(std::vector<std::uint8_t>& _out, std::uint32_t _v, bool _bigEndian = false) {
  for (int i = 0; i < 4; ++i)
    _out.push_back(static_cast<std::uint8_t>(_v >> (8 * (_bigEndian ? 3 - i : i))));
}

inline void AppendDouble(std::vector<std::uint8_t>& _out, double _v, bool _bigEndian = false) {
  std::uint64_t bits;
  static_assert(sizeof bits == sizeof _v);
  __builtin_memcpy(&bits, &_v, sizeof bits);
  for (int i = 0; i < 8; ++i)
    _out.push_back(static_cast<std::uint8_t>(bits >> (8 * (_bigEndian ? 7 - i : i))));
}

}  // namespace interchange_test
