/*
 * Reads and writes the fixed 100-byte header at the start of a shapefile's main and index files,
 * and holds the integer, double and extent primitives it is built from. Reading fills the public
 * fields in file order, and writing sends the same fields back in that order, so both sides must
 * keep one sequence. The primitives work at the stream's current position and move it on. Two
 * tables translate between the engine's shape types and the format's codes.
 */
#include "formats/vector/shp/shp_file_internal.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "formats/vector/shp/corrupt_file_error.h"
#include "formats/vector/shp/shp_byte_order.h"

TGIS_FileSHPInternal::TGIS_FileSHPInternal(const std::string& _path, TGIS_StreamMode _mode,
                                           TGIS_ReadWriteEvent _onread,
                                           TGIS_ReadWriteEvent _onwrite)
    : TGIS_BufferedFileStream(_path, _mode, std::move(_onread), std::move(_onwrite)),
      FFilePath(_path) {}

TGIS_FileSHPInternal::TGIS_FileSHPInternal(const std::string& _path,
                                           std::unique_ptr<TGIS_FileStream> _file)
    : TGIS_BufferedFileStream(std::move(_file), nullptr, nullptr), FFilePath(_path) {}

void TGIS_FileSHPInternal::ReadHeader() {
  SetPosition(0);
  // The size test comes before the first read because a short file would otherwise pass as a
  // header of zeros.
  if (Size() < kHeaderSize) shp::RaiseCorruptFile(FFilePath);
  FileCode = ReadIntBE();
  Unused1 = ReadIntBE();
  Unused2 = ReadIntBE();
  Unused3 = ReadIntBE();
  Unused4 = ReadIntBE();
  Unused5 = ReadIntBE();
  // Widened to 64 bits before doubling, since a large word count would overflow 32 bits. A stored
  // 50 becomes 100 bytes.
  FileLength = std::int64_t{ReadIntBE()} * 2;
  Version = ReadIntLE();
  ShapeType = ReadIntLE();
  Extent = ReadExtent();
}

std::int32_t TGIS_FileSHPInternal::ReadIntBE() {
  // The zeroed buffer makes a short read predictable: if only the bytes 00 01 are left, the result
  // is 0x00010000, or 65536.
  std::uint8_t bytes[4] = {};
  Read(bytes, 4);
  return shp::LoadInt32BE(bytes);
}

std::int32_t TGIS_FileSHPInternal::ReadIntLE() {
  std::uint8_t bytes[4] = {};
  Read(bytes, 4);
  return shp::LoadInt32LE(bytes);
}

TGIS_Extent3D TGIS_FileSHPInternal::ReadExtent() {
  std::uint8_t bytes[64] = {};
  Read(bytes, 64);
  const auto at = [&](int i) { return shp::LoadDoubleLE(bytes + 8 * i); };
  // Only the Z and M bounds pass through this; a NaN in X or Y reaches the caller unchanged.
  const auto zeroNaN = [](double v) { return std::isnan(v) ? 0.0 : v; };
  TGIS_Extent3D e;
  e.XMin = at(0);
  e.YMin = at(1);
  e.XMax = at(2);
  e.YMax = at(3);
  e.ZMin = zeroNaN(at(4));
  e.ZMax = zeroNaN(at(5));
  e.MMin = zeroNaN(at(6));
  e.MMax = zeroNaN(at(7));
  return e;
}

void TGIS_FileSHPInternal::WriteHeader() {
  // The floor covers a header written to an empty stream: the size is still 0, yet the length must
  // count the 100 bytes about to follow, stored as 50 words.
  const std::int64_t length = std::max<std::int64_t>(Size(), kHeaderSize);
  SetPosition(0);
  FileCode = 9994;
  Version = 1000;
  FileLength = length;
  WriteIntBE(FileCode);
  // Written back as they stand, so values taken in by ReadHeader survive a rewrite.
  for (std::int32_t unused : {Unused1, Unused2, Unused3, Unused4, Unused5}) WriteIntBE(unused);
  WriteIntBE(static_cast<std::int32_t>(length / 2));
  WriteIntLE(Version);
  WriteIntLE(ShapeType);
  WriteExtent(Extent);
}

void TGIS_FileSHPInternal::WriteIntBE(std::int32_t _value) {
  const auto u = static_cast<std::uint32_t>(_value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                                 static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  WriteBuffer(bytes, 4);
}

void TGIS_FileSHPInternal::WriteIntLE(std::int32_t _value) {
  const auto u = static_cast<std::uint32_t>(_value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                 static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  WriteBuffer(bytes, 4);
}

void TGIS_FileSHPInternal::WriteDoubleLE(double _value) {
  const auto u = std::bit_cast<std::uint64_t>(_value);
  // Low half first, each half little-endian, gives eight little-endian bytes. 1.0 is
  // 0x3FF0000000000000, so it goes out as six zero bytes, then F0 3F.
  WriteIntLE(static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
  WriteIntLE(static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)));
}

void TGIS_FileSHPInternal::WriteExtent(const TGIS_Extent3D& _extent) {
  for (double v : {_extent.XMin, _extent.YMin, _extent.XMax, _extent.YMax, _extent.ZMin,
                   _extent.ZMax, _extent.MMin, _extent.MMax})
    WriteDoubleLE(v);
}

std::int32_t TGIS_FileSHPInternal::ShapeTypeToInt(TGIS_ShapeType _shapeType,
                                                  TGIS_DimensionType _dimension) {
  const bool z = _dimension == gisDimensionXYZ || _dimension == gisDimensionXYZM;
  const bool m = _dimension == gisDimensionXYM;
  // Z is tested first, so XYZM takes the Z code: a polygon gives 5 for XY, 15 for XYZ or XYZM and
  // 25 for XYM.
  const auto pick = [&](std::int32_t plain) { return z ? plain + 10 : m ? plain + 20 : plain; };
  switch (_shapeType) {
    case gisShapeTypePoint: return pick(1);
    case gisShapeTypeMultiPoint: return pick(8);
    case gisShapeTypeArc: return pick(3);
    case gisShapeTypePolygon: return pick(5);
    case gisShapeTypeMultiPatch: return 31;
    case gisShapeTypeNull: return 0;
    default: return 1;
  }
}

namespace shp {

// Not an exact inverse of ShapeTypeToInt: an XYZ polygon is written as 15 and comes back as XYZM,
// and code 0 comes back as unknown, not as the null type.
ShapeKind ShapeKindOfCode(std::int32_t _code) {
  switch (_code) {
    case 1: return {gisShapeTypePoint, gisDimensionXY};
    case 3: return {gisShapeTypeArc, gisDimensionXY};
    case 5: return {gisShapeTypePolygon, gisDimensionXY};
    case 8: return {gisShapeTypeMultiPoint, gisDimensionXY};
    case 11: return {gisShapeTypePoint, gisDimensionXYZM};
    case 13: return {gisShapeTypeArc, gisDimensionXYZM};
    case 15: return {gisShapeTypePolygon, gisDimensionXYZM};
    case 18: return {gisShapeTypeMultiPoint, gisDimensionXYZM};
    case 21: return {gisShapeTypePoint, gisDimensionXYM};
    case 23: return {gisShapeTypeArc, gisDimensionXYM};
    case 25: return {gisShapeTypePolygon, gisDimensionXYM};
    case 28: return {gisShapeTypeMultiPoint, gisDimensionXYM};
    case 31: return {gisShapeTypeMultiPatch, gisDimensionXYZM};
    default: return {};
  }
}

}  // namespace shp
