#include "geometry/wkb_reader.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/exception.h"
#include "geometry/geometry_parse_error.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// Collections nest at most this deep: a hostile array cannot exhaust the stack.
constexpr int kMaxNesting = 64;

constexpr std::uint32_t kFlagZ = 0x80000000u;
constexpr std::uint32_t kFlagM = 0x40000000u;
constexpr std::uint32_t kFlagSrid = 0x20000000u;
constexpr std::uint32_t kCodeMask = 0x1FFFFFFFu;

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kCountSize = 4;

enum WkbType : std::uint32_t {
  kPoint = 1,
  kLineString = 2,
  kPolygon = 3,
  kMultiPoint = 4,
  kMultiLineString = 5,
  kMultiPolygon = 6,
  kGeometryCollection = 7
};

// A fault at a byte offset; turned into "0139" once, at the entry.
struct ParseFault {
  std::size_t Offset;
};

struct Coordinates {
  double X = 0;
  double Y = 0;
  double Z = 0;
  double M = 0;
};

bool HasZ(TGIS_DimensionType _dim) { return _dim == gisDimensionXYZ || _dim == gisDimensionXYZM; }
bool HasM(TGIS_DimensionType _dim) { return _dim == gisDimensionXYM || _dim == gisDimensionXYZM; }
std::size_t TupleSize(TGIS_DimensionType _dim) {
  return 16 + (HasZ(_dim) ? 8 : 0) + (HasM(_dim) ? 8 : 0);
}

class WkbReader {
 public:
  WkbReader(std::span<const std::uint8_t> _data, const TGIS_Shape* _source,
            const shapes::RecordBlocks& _ptr, bool _mapped, int _uid, shapes::ShapeLayer* _layer)
      : data(_data),
        view(const_cast<std::uint8_t*>(_data.data()), 0, static_cast<std::int32_t>(_data.size())),
        source(_source),
        blocks(_ptr),
        mapped(_mapped),
        uid(_uid),
        layer(_layer) {}

  std::size_t Offset() const { return offset; }

  std::unique_ptr<TGIS_Shape> ReadOutermost() {
    // The Z and M flags of the outermost type word stand for every member written without a
    // dimension of its own.
    Need(kHeaderSize);
    bigEndian = data[0] != 1;
    offset = 1;
    const std::uint32_t word = ReadUInt32();
    outerZ = (word & kFlagZ) != 0;
    outerM = (word & kFlagM) != 0;
    offset = 0;
    return ReadGeometry(0);
  }

 private:
  [[noreturn]] void FailAt(std::size_t _offset) const { throw ParseFault{_offset}; }
  [[noreturn]] void Fail() const { FailAt(offset); }
  std::size_t Left() const { return data.size() - offset; }
  void Need(std::size_t _bytes) const {
    if (Left() < _bytes) Fail();
  }

  std::uint32_t ReadUInt32() {
    Need(4);
    std::uint32_t value = view.ReadUInt32(static_cast<std::int32_t>(offset));
    if (bigEndian) value = __builtin_bswap32(value);
    offset += 4;
    return value;
  }
  double ReadDouble() {
    Need(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t byte = data[offset + static_cast<std::size_t>(bigEndian ? i : 7 - i)];
      bits = (bits << 8) | byte;
    }
    offset += 8;
    return std::bit_cast<double>(bits);
  }
  // A count whose items, each at least `_itemBytes` long, fit in the bytes left.
  std::size_t ReadCount(std::size_t _itemBytes) {
    const std::size_t at = offset;
    const std::uint32_t count = ReadUInt32();
    if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        static_cast<std::size_t>(count) > Left() / _itemBytes)
      FailAt(at);
    return count;
  }

  // Byte order, type word and SRID; the type code with the flags resolved: a member without a
  // dimension of its own takes the outermost header's.
  std::uint32_t ReadHeader() {
    Need(kHeaderSize);
    bigEndian = data[offset] != 1;
    ++offset;
    const std::uint32_t word = ReadUInt32();
    if (word & kFlagSrid) ReadUInt32();
    std::uint32_t code = word & kCodeMask;
    if (code < 1000) code += (outerZ ? 1000 : 0) + (outerM ? 2000 : 0);
    return code;
  }

  // X, Y and Z must be finite; a measure may be NaN, the usual mark of a missing one.
  Coordinates ReadTuple(TGIS_DimensionType _dim, bool _nanPointIsEmpty, bool& _empty) {
    const std::size_t at = offset;
    Need(TupleSize(_dim));
    Coordinates c;
    c.X = ReadDouble();
    c.Y = ReadDouble();
    if (HasZ(_dim)) c.Z = ReadDouble();
    if (HasM(_dim)) c.M = ReadDouble();
    _empty = _nanPointIsEmpty && std::isnan(c.X) && std::isnan(c.Y);
    if (!_empty && (!std::isfinite(c.X) || !std::isfinite(c.Y) || !std::isfinite(c.Z) ||
                    std::isinf(c.M)))
      FailAt(at);
    return c;
  }

  static void AddPoint(TGIS_Shape& _shape, TGIS_DimensionType _dim, const Coordinates& _c) {
    if (_dim == gisDimensionXY) _shape.AddPoint({_c.X, _c.Y});
    else _shape.AddPoint3D({_c.X, _c.Y, _c.Z, _c.M});
  }

  template <typename Shape>
  std::unique_ptr<TGIS_Shape> NewShape(TGIS_DimensionType _dim) const {
    return std::make_unique<Shape>(source, blocks, mapped, uid, layer, _dim);
  }

  std::unique_ptr<TGIS_Shape> ReadGeometry(int _depth) {
    if (_depth > kMaxNesting) Fail();
    const std::size_t headerAt = offset;
    const std::uint32_t code = ReadHeader();
    const std::uint32_t base = code % 1000;
    const std::uint32_t thousands = code / 1000;
    if (base < kPoint || base > kGeometryCollection || thousands > 3) FailAt(headerAt);
    constexpr TGIS_DimensionType dimensions[] = {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM,
                                                 gisDimensionXYZM};
    const TGIS_DimensionType dim = dimensions[thousands];

    std::unique_ptr<TGIS_Shape> shape;
    switch (base) {
      case kPoint: shape = NewShape<TGIS_ShapePoint>(dim); break;
      case kLineString:
      case kMultiLineString: shape = NewShape<TGIS_ShapeArc>(dim); break;
      case kPolygon:
      case kMultiPolygon: shape = NewShape<TGIS_ShapePolygon>(dim); break;
      case kMultiPoint: shape = NewShape<TGIS_ShapeMultiPoint>(dim); break;
      default: shape = NewShape<TGIS_ShapeComplex>(dim); break;
    }
    shape->Lock(gisLockInternal);
    switch (base) {
      case kPoint: ReadPoint(*shape, dim); break;
      case kLineString: ReadLineString(*shape, dim); break;
      case kPolygon: ReadPolygon(*shape, dim); break;
      case kMultiPoint: ReadMultiPoint(*shape, dim); break;
      case kMultiLineString:
        for (std::size_t n = ReadCount(kHeaderSize + kCountSize); n > 0; --n) {
          ReadHeader();
          ReadLineString(*shape, dim);
        }
        break;
      case kMultiPolygon:
        for (std::size_t n = ReadCount(kHeaderSize + kCountSize); n > 0; --n) {
          ReadHeader();
          ReadPolygon(*shape, dim);
        }
        break;
      default: {
        auto& complex = static_cast<TGIS_ShapeComplex&>(*shape);
        // Each member reads its own whole header, an SRID included.
        for (std::size_t n = ReadCount(kHeaderSize); n > 0; --n)
          complex.AddShape(ReadGeometry(_depth + 1));
        break;
      }
    }
    shape->Unlock();
    return shape;
  }

  // A point that ends with its header (as the writer stores an empty one) or whose X and Y are
  // both NaN (as other writers do) is empty.
  void ReadPoint(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    if (Left() == 0) return;
    bool empty = false;
    const Coordinates c = ReadTuple(_dim, true, empty);
    if (empty) return;
    if (_shape.GetNumParts() == 0) _shape.AddPart();
    AddPoint(_shape, _dim, c);
  }

  void ReadLineString(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    _shape.AddPart();
    bool empty = false;
    for (std::size_t n = ReadCount(TupleSize(_dim)); n > 0; --n)
      AddPoint(_shape, _dim, ReadTuple(_dim, false, empty));
  }

  // Every member's tuple with the multipoint's dimension, all in one part.
  void ReadMultiPoint(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    for (std::size_t n = ReadCount(kHeaderSize + TupleSize(_dim)); n > 0; --n) {
      ReadHeader();
      bool empty = false;
      const Coordinates c = ReadTuple(_dim, true, empty);
      if (empty) continue;
      if (_shape.GetNumParts() == 0) _shape.AddPart();
      AddPoint(_shape, _dim, c);
    }
  }

  // The first ring clockwise, the others counter-clockwise.
  void ReadPolygon(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    if (_shape.GetNumParts() == 0) _shape.AddPart();
    const std::size_t rings = ReadCount(kCountSize);
    for (std::size_t ring = 0; ring < rings; ++ring) {
      _shape.AddPart();
      const std::size_t count = ReadCount(TupleSize(_dim));
      ringBuffer.clear();
      double minX = 1e308;
      double minY = 1e308;
      bool empty = false;
      for (std::size_t i = 0; i < count; ++i) {
        const Coordinates c = ReadTuple(_dim, false, empty);
        if (c.X < minX) minX = c.X;
        if (c.Y < minY) minY = c.Y;
        ringBuffer.push_back(c);
      }
      // Twice the signed area, positive counter-clockwise, the closing edge included.
      double area = 0;
      for (std::size_t k = 0; k < count; ++k) {
        const Coordinates& a = ringBuffer[(k + count - 1) % count];
        const Coordinates& b = ringBuffer[k];
        area += (a.X - minX) * (b.Y - minY) - (b.X - minX) * (a.Y - minY);
      }
      const bool reversed = ring == 0 ? area >= 0 : area < 0;
      for (std::size_t i = 0; i < count; ++i) {
        const Coordinates& c = ringBuffer[reversed ? count - 1 - i : i];
        if (_dim == gisDimensionXY) _shape.AddPointUnconditional({c.X, c.Y});
        else _shape.AddPointUnconditional3D({c.X, c.Y, c.Z, c.M});
      }
    }
  }

  std::span<const std::uint8_t> data;
  TGIS_Bytes view;
  std::size_t offset = 0;
  bool bigEndian = false;
  bool outerZ = false;
  bool outerM = false;
  std::vector<Coordinates> ringBuffer;
  const TGIS_Shape* source;
  const shapes::RecordBlocks& blocks;
  bool mapped;
  int uid;
  shapes::ShapeLayer* layer;
};

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromWKB(std::span<const std::uint8_t> _wkb,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer) {
  // The byte view counts in 32 bits: a larger array is refused before it is looked at.
  if (_wkb.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    geometry::RaiseGeometryParseError(0);
  WkbReader reader(_wkb, _source, _ptr, _mapped, _uid, _layer);
  std::size_t offset = 0;
  try {
    return reader.ReadOutermost();
  } catch (const ParseFault& fault) {
    offset = fault.Offset;
  } catch (const EGIS_Exception&) {
    // A shape method refused: reported as a fault where reading stood.
    offset = reader.Offset();
  }
  geometry::RaiseGeometryParseError(static_cast<int>(offset));
}

std::unique_ptr<TGIS_Shape> GisCreateShapeFromEWKB(std::span<const std::uint8_t> _ewkb,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer) {
  return GisCreateShapeFromWKB(_ewkb, _source, _ptr, _mapped, _uid, _layer);
}
