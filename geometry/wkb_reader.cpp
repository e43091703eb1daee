/*
 * Builds a shape from well-known binary in one forward pass over a bounds-checked byte reader. The
 * outermost type word is peeked first, because its Z and M flags also apply to members whose codes
 * carry no dimension, and reading then starts again at offset 0. Each geometry is made from its
 * type code and filled between Lock and Unlock; collections recurse for their members. Polygon
 * rings pass through one shared buffer so they can be turned before they are stored.
 */
#include "geometry/wkb_reader.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "foundation/exception.h"
#include "foundation/orientation.h"
#include "geometry/checked_byte_reader.h"
#include "geometry/shape_arguments.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// Collections nest at most this deep: a hostile array cannot exhaust the stack.
constexpr int kMaxNesting = 64;

// The top three bits of an extended type word; the mask keeps the other 29. 0xA0000001 is code 1
// with Z and an SRID.
constexpr std::uint32_t kFlagZ = 0x80000000u;
constexpr std::uint32_t kFlagM = 0x40000000u;
constexpr std::uint32_t kFlagSrid = 0x20000000u;
constexpr std::uint32_t kCodeMask = 0x1FFFFFFFu;

// One byte of byte order and four of type word. An SRID is not counted, so this is the least a
// member's header can take.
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

// The zeros matter: a value the dimension lacks stays 0, so it passes the finite test and is what
// AddPoint3D receives.
struct Coordinates {
  double X = 0;
  double Y = 0;
  double Z = 0;
  double M = 0;
};

bool HasZ(TGIS_DimensionType _dim) { return _dim == gisDimensionXYZ || _dim == gisDimensionXYZM; }
bool HasM(TGIS_DimensionType _dim) { return _dim == gisDimensionXYM || _dim == gisDimensionXYZM; }
// Bytes of one point: 16 for XY, 24 with Z or M, 32 with both.
std::size_t TupleSize(TGIS_DimensionType _dim) {
  return 16 + (HasZ(_dim) ? 8 : 0) + (HasM(_dim) ? 8 : 0);
}

// Reads one array. Byte order is state of `in`, set anew by each header, so a member may differ
// from its parent.
class WkbReader {
 public:
  WkbReader(std::span<const std::uint8_t> _data, const geometry::ShapeArguments& _arguments)
      : in(_data), arguments(_arguments) {}

  std::size_t Offset() const { return in.Offset(); }

  std::unique_ptr<TGIS_Shape> ReadOutermost() {
    // The Z and M flags of the outermost type word stand for every member written without a
    // dimension of its own.
    in.Need(kHeaderSize);
    // Only 1 means little-endian; every other value is read as big-endian.
    in.SetBigEndian(in.Data()[0] != 1);
    in.SetOffset(1);
    const std::uint32_t word = in.ReadUInt32();
    outerZ = (word & kFlagZ) != 0;
    outerM = (word & kFlagM) != 0;
    // Rewinds so that ReadGeometry reads this header again as it does any other.
    in.SetOffset(0);
    return ReadGeometry(0);
  }

 private:
  // Byte order, type word and SRID; the type code with the flags resolved: a member without a
  // dimension of its own takes the outermost header's.
  std::uint32_t ReadHeader() {
    in.Need(kHeaderSize);
    in.SetBigEndian(in.ReadByte() != 1);
    const std::uint32_t word = in.ReadUInt32();
    // The SRID is read only to step over it.
    if (word & kFlagSrid) in.ReadUInt32();
    std::uint32_t code = word & kCodeMask;
    // With both outer flags set, code 1 becomes 3001; 1001 already names its dimension and stays.
    // The outermost geometry gets its own flags this way too.
    if (code < 1000) code += (outerZ ? 1000 : 0) + (outerM ? 2000 : 0);
    return code;
  }

  // X, Y and Z must be finite; a measure may be NaN, the usual mark of a missing one.
  Coordinates ReadTuple(TGIS_DimensionType _dim, bool _nanPointIsEmpty, bool& _empty) {
    // Kept so that a bad coordinate is reported at the start of its tuple, not after it.
    const std::size_t at = in.Offset();
    in.Need(TupleSize(_dim));
    Coordinates c;
    c.X = in.ReadDouble();
    c.Y = in.ReadDouble();
    if (HasZ(_dim)) c.Z = in.ReadDouble();
    if (HasM(_dim)) c.M = in.ReadDouble();
    // Both X and Y must be NaN: a single NaN falls through to the finite test and fails. An empty
    // point skips that test altogether, so its Z is not checked.
    _empty = _nanPointIsEmpty && std::isnan(c.X) && std::isnan(c.Y);
    if (!_empty && (!std::isfinite(c.X) || !std::isfinite(c.Y) || !std::isfinite(c.Z) ||
                    std::isinf(c.M)))
      in.FailAt(at);
    return c;
  }

  static void AddPoint(TGIS_Shape& _shape, TGIS_DimensionType _dim, const Coordinates& _c) {
    if (_dim == gisDimensionXY) _shape.AddPoint({_c.X, _c.Y});
    else _shape.AddPoint3D({_c.X, _c.Y, _c.Z, _c.M});
  }

  std::unique_ptr<TGIS_Shape> ReadGeometry(int _depth) {
    // The outermost geometry has depth 0, so depth 64 is still read and 65 fails.
    if (_depth > kMaxNesting) in.Fail();
    const std::size_t headerAt = in.Offset();
    const std::uint32_t code = ReadHeader();
    // Code 3002 splits into base 2, a line, and thousands 3, XYZM. Base 0 or 8 and code 4001 are
    // refused, which also keeps the index into `dimensions` in range.
    const std::uint32_t base = code % 1000;
    const std::uint32_t thousands = code / 1000;
    if (base < kPoint || base > kGeometryCollection || thousands > 3) in.FailAt(headerAt);
    constexpr TGIS_DimensionType dimensions[] = {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM,
                                                 gisDimensionXYZM};
    const TGIS_DimensionType dim = dimensions[thousands];

    std::unique_ptr<TGIS_Shape> shape;
    switch (base) {
      case kPoint: shape = arguments.Make<TGIS_ShapePoint>(dim); break;
      case kLineString:
      case kMultiLineString: shape = arguments.Make<TGIS_ShapeArc>(dim); break;
      case kPolygon:
      case kMultiPolygon: shape = arguments.Make<TGIS_ShapePolygon>(dim); break;
      case kMultiPoint: shape = arguments.Make<TGIS_ShapeMultiPoint>(dim); break;
      default: shape = arguments.Make<TGIS_ShapeComplex>(dim); break;
    }
    // If reading throws before Unlock, the unique_ptr destroys the half-filled shape, so the
    // caller never gets one still locked.
    shape->Lock(gisLockInternal);
    switch (base) {
      case kPoint: ReadPoint(*shape, dim); break;
      case kLineString: ReadLineString(*shape, dim); break;
      case kPolygon: ReadPolygon(*shape, dim); break;
      case kMultiPoint: ReadMultiPoint(*shape, dim); break;
      case kMultiLineString:
        // The least a member can take is its header and a zero count, 9 bytes. ReadHeader moves
        // past the member's header and sets its byte order; the tuples have the parent's
        // dimension.
        in.ReadRun(kHeaderSize + kCountSize, [&] {
          ReadHeader();
          ReadLineString(*shape, dim);
        });
        break;
      case kMultiPolygon:
        in.ReadRun(kHeaderSize + kCountSize, [&] {
          ReadHeader();
          ReadPolygon(*shape, dim);
        });
        break;
      default: {
        auto& complex = static_cast<TGIS_ShapeComplex&>(*shape);
        // Each member reads its own whole header, an SRID included.
        in.ReadRun(kHeaderSize, [&] { complex.AddShape(ReadGeometry(_depth + 1)); });
        break;
      }
    }
    shape->Unlock();
    return shape;
  }

  // A point that ends with its header (as the writer stores an empty one) or whose X and Y are
  // both NaN (as other writers do) is empty.
  void ReadPoint(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    if (in.Left() == 0) return;
    bool empty = false;
    const Coordinates c = ReadTuple(_dim, true, empty);
    if (empty) return;
    // An empty point has returned by now, so it adds no part.
    if (_shape.GetNumParts() == 0) _shape.AddPart();
    AddPoint(_shape, _dim, c);
  }

  void ReadLineString(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    _shape.AddPart();
    bool empty = false;
    in.ReadRun(TupleSize(_dim), [&] { AddPoint(_shape, _dim, ReadTuple(_dim, false, empty)); });
  }

  // Every member's tuple with the multipoint's dimension, all in one part.
  void ReadMultiPoint(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    // Empty members are dropped, so the shape may hold fewer points than the count says.
    in.ReadRun(kHeaderSize + TupleSize(_dim), [&] {
      ReadHeader();
      bool empty = false;
      const Coordinates c = ReadTuple(_dim, true, empty);
      if (empty) return;
      if (_shape.GetNumParts() == 0) _shape.AddPart();
      AddPoint(_shape, _dim, c);
    });
  }

  // The first ring clockwise, the others counter-clockwise.
  void ReadPolygon(TGIS_Shape& _shape, TGIS_DimensionType _dim) {
    if (_shape.GetNumParts() == 0) _shape.AddPart();
    bool firstRing = true;
    in.ReadRun(kCountSize, [&] {
      _shape.AddPart();
      // Reading a ring never recurses into ReadGeometry, so one buffer serves the whole array.
      ringBuffer.clear();
      bool empty = false;
      in.ReadRun(TupleSize(_dim), [&] { ringBuffer.push_back(ReadTuple(_dim, false, empty)); });
      const std::size_t count = ringBuffer.size();
      // Twice the signed area, positive counter-clockwise.
      const double area = foundation::RingSignedArea2(count, [&](std::size_t _i) {
        return TGIS_Point{ringBuffer[_i].X, ringBuffer[_i].Y};
      });
      // The ring (0,0) (1,0) (1,1) (0,1) (0,0) has area 2: as first ring it is stored backwards,
      // as a hole it is kept. A first ring of zero area is reversed, a hole of zero area is not.
      const bool reversed = firstRing ? area >= 0 : area < 0;
      firstRing = false;
      for (std::size_t i = 0; i < count; ++i) {
        const Coordinates& c = ringBuffer[reversed ? count - 1 - i : i];
        if (_dim == gisDimensionXY) _shape.AddPointUnconditional({c.X, c.Y});
        else _shape.AddPointUnconditional3D({c.X, c.Y, c.Z, c.M});
      }
    });
  }

  geometry::CheckedByteReader in;
  geometry::ShapeArguments arguments;
  bool outerZ = false;
  bool outerM = false;
  std::vector<Coordinates> ringBuffer;
};

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromWKB(std::span<const std::uint8_t> _wkb,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer) {
  geometry::RefuseOversizedGeometry(_wkb);
  // Made outside the lambda's try block, so the handler can still ask it for the offset reached.
  WkbReader reader(_wkb, {_source, _ptr, _mapped, _uid, _layer});
  return geometry::RaiseByteFaults([&] {
    try {
      return reader.ReadOutermost();
    } catch (const EGIS_Exception&) {
      // A shape method refused: reported as a fault where reading stood.
      geometry::CheckedByteReader::FailAt(reader.Offset());
    }
  });
}

std::unique_ptr<TGIS_Shape> GisCreateShapeFromEWKB(std::span<const std::uint8_t> _ewkb,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer) {
  return GisCreateShapeFromWKB(_ewkb, _source, _ptr, _mapped, _uid, _layer);
}
