#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/bytes.h"
#include "foundation/point.h"

// Bounds-checked reads of an Esri shape buffer: the engine's byte view checks nothing itself, so
// every read here is tested against the buffer's size first, in 64 bits, and a read past the end
// refuses the whole buffer.
namespace geometry::shape_buffer {

// Thrown by a read past the end (or a count or size that cannot be); the reader answers null.
struct Refused {};

class BufferView {
 public:
  explicit BufferView(const TGIS_Bytes& _bytes)
      : bytes(_bytes),
        size(_bytes.Length() > _bytes.Position()
                 ? static_cast<std::uint64_t>(_bytes.Length() - _bytes.Position())
                 : 0) {}

  std::uint64_t Size() const { return size; }
  // Refuses unless `_count` bytes lie whole in the buffer from `_offset`.
  void Need(std::uint64_t _offset, std::uint64_t _count) const {
    if (_offset > size || _count > size - _offset) throw Refused{};
  }
  std::uint8_t Byte(std::uint64_t _offset) const {
    Need(_offset, 1);
    return bytes.ReadByte(At(_offset));
  }
  std::uint16_t Word(std::uint64_t _offset) const {
    Need(_offset, 2);
    return bytes.ReadWord(At(_offset));
  }
  std::int32_t Int32(std::uint64_t _offset) const {
    Need(_offset, 4);
    return bytes.ReadInt32(At(_offset));
  }
  std::uint32_t UInt32(std::uint64_t _offset) const {
    Need(_offset, 4);
    return bytes.ReadUInt32(At(_offset));
  }
  double Double(std::uint64_t _offset) const {
    Need(_offset, 8);
    return bytes.ReadDouble(At(_offset));
  }
  float Single(std::uint64_t _offset) const {
    Need(_offset, 4);
    return bytes.ReadSingle(At(_offset));
  }
  // A count at `_offset` that is not negative.
  std::uint64_t Count(std::uint64_t _offset) const {
    const std::int32_t count = Int32(_offset);
    if (count < 0) throw Refused{};
    return static_cast<std::uint64_t>(count);
  }

 private:
  // Offsets that passed Need lie within the 32-bit view.
  static std::int32_t At(std::uint64_t _offset) { return static_cast<std::int32_t>(_offset); }

  const TGIS_Bytes& bytes;
  std::uint64_t size;
};

// The N points of a geometry: X, Y pairs, then the Z block and the M block where the shape has
// them, each a range of two numbers and N values.
struct PointArrays {
  std::uint64_t Count = 0;
  std::uint64_t XY = 0;
  bool HasZ = false;
  bool HasM = false;
  std::uint64_t ZValues = 0;
  std::uint64_t MValues = 0;

  // The arrays from `_xy`; refused unless every value lies in the buffer. `_gap` bytes stand
  // between the Z block and the M block. An M block that only the type code implies may be left
  // out at the buffer's end, as shapefiles do: the measures are then 0.
  PointArrays(const BufferView& _view, std::uint64_t _count, std::uint64_t _xy, bool _z, bool _m,
              bool _mOptional, std::uint64_t _gap = 0)
      : Count(_count), XY(_xy), HasZ(_z), HasM(_m) {
    _view.Need(_xy, 16 * _count);
    std::uint64_t next = _xy + 16 * _count;
    if (_z) {
      _view.Need(next, 16 + 8 * _count);
      ZValues = next + 16;
      next += 16 + 8 * _count;
    }
    next += _gap;
    if (_m && _mOptional && next == _view.Size()) HasM = false;
    if (HasM) {
      _view.Need(next, 16 + 8 * _count);
      MValues = next + 16;
      next += 16 + 8 * _count;
    }
    End = next;
  }

  // The bytes after the last block.
  std::uint64_t End = 0;

  // Point `_index`: X, Y and Z must be finite; a NaN measure is 0.
  TGIS_Point3D At(const BufferView& _view, std::uint64_t _index) const {
    TGIS_Point3D p;
    p.X = _view.Double(XY + 16 * _index);
    p.Y = _view.Double(XY + 16 * _index + 8);
    if (HasZ) p.Z = _view.Double(ZValues + 8 * _index);
    if (HasM) p.M = _view.Double(MValues + 8 * _index);
    if (std::isnan(p.M)) p.M = 0;
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z) || std::isinf(p.M))
      throw Refused{};
    return p;
  }
};

}  // namespace geometry::shape_buffer
