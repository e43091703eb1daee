#include "shapes/variant_blocks.h"

#include <cstddef>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/geometry_bytes.h"

namespace shapes {

namespace {

constexpr std::size_t kBoxSize = 32;
constexpr std::size_t kRangeSize = 16;

[[noreturn]] void RaiseBadArray() {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERBADFORMAT), "VAR", 0);
}

bool HasZ(TGIS_DimensionType _dim) { return _dim == gisDimensionXYZ || _dim == gisDimensionXYZM; }
bool HasM(TGIS_DimensionType _dim) { return _dim == gisDimensionXYM || _dim == gisDimensionXYZM; }

// A count at `_offset`, refused when negative.
std::size_t Count(const std::byte* _bytes, std::size_t _offset) {
  const std::int32_t count = ReadInt32(_bytes, _offset);
  if (count < 0) RaiseBadArray();
  return static_cast<std::size_t>(count);
}

// X, Y, then Z and M by the dimension; an XYZ point carries a zero in the place of M.
RecordBlocks PointBlocks(TGIS_DimensionType _dim, std::span<const std::byte> _bytes) {
  const std::size_t record = 16 + (HasZ(_dim) ? 8 : 0) + (HasM(_dim) ? 8 : 0);
  const std::size_t size = 16 + (HasZ(_dim) || HasM(_dim) ? 8 : 0) + (HasZ(_dim) ? 8 : 0);
  if (_bytes.size() != size) RaiseBadArray();
  RecordBlocks blocks;
  blocks.Points = _bytes.first(record);
  return blocks;
}

}  // namespace

RecordBlocks VariantBlocks(TGIS_ShapeType _type, TGIS_DimensionType _dim,
                           std::span<const std::uint8_t> _var) {
  const std::span<const std::byte> bytes = std::as_bytes(_var);
  if (bytes.empty()) return {};
  if (_type == gisShapeTypePoint) return PointBlocks(_dim, bytes);
  const bool multipoint = _type == gisShapeTypeMultiPoint;
  const bool withParts =
      _type == gisShapeTypeArc || _type == gisShapeTypePolygon || _type == gisShapeTypeMultiPatch;
  if (!multipoint && !withParts) RaiseBadArray();

  const std::byte* c = bytes.data();
  const std::size_t size = bytes.size();
  const std::size_t header = kBoxSize + (multipoint ? 4 : 8);
  if (size < header) RaiseBadArray();
  const std::size_t parts = multipoint ? 0 : Count(c, kBoxSize);
  const std::size_t points = Count(c, multipoint ? kBoxSize : kBoxSize + 4);
  const std::size_t partsBlock = header + 4 * parts;
  const std::size_t partTypes = _type == gisShapeTypeMultiPatch ? 4 * parts : 0;
  const std::size_t values = kRangeSize + 8 * points;
  const bool zBlock = HasZ(_dim);
  // An XYZ shape's array still carries an M block (of zeros), as the shapefile record does.
  const bool mBlock = zBlock || HasM(_dim);
  // Counts are below 2^31, so none of these sums overflows.
  if (size != partsBlock + partTypes + 16 * points + (zBlock ? values : 0) + (mBlock ? values : 0))
    RaiseBadArray();

  // Each part names a point (0 when there are none) after the one ahead of it, so that no part
  // is empty and every part's size is the distance to the next start.
  for (std::size_t i = 0; i < parts; ++i) {
    const std::int32_t start = ReadInt32(c, header + 4 * i);
    const bool outside =
        start < 0 || (points > 0 ? static_cast<std::size_t>(start) >= points : start > 0);
    if (outside || (i > 0 && start <= ReadInt32(c, header + 4 * (i - 1)))) RaiseBadArray();
  }

  RecordBlocks blocks;
  std::size_t at = 0;
  blocks.Parts = bytes.subspan(at, partsBlock);
  at += partsBlock;
  blocks.PartTypes = bytes.subspan(at, partTypes);
  at += partTypes;
  blocks.Points = bytes.subspan(at, 16 * points);
  at += 16 * points;
  if (zBlock) {
    blocks.ZMin = ReadDouble(c, at);
    blocks.ZMax = ReadDouble(c, at + 8);
    blocks.ZValues = bytes.subspan(at + kRangeSize, 8 * points);
    at += values;
  }
  if (HasM(_dim)) {
    blocks.MMin = ReadDouble(c, at);
    blocks.MMax = ReadDouble(c, at + 8);
    blocks.MValues = bytes.subspan(at + kRangeSize, 8 * points);
  }
  return blocks;
}

}  // namespace shapes
