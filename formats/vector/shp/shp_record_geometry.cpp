#include "formats/vector/shp/shp_record_geometry.h"

#include "formats/vector/shp/corrupt_file_error.h"
#include "formats/vector/shp/shp_byte_order.h"
#include "shapes/multipatch_faces.h"

namespace shp {

namespace {

constexpr std::size_t kBoxSize = 32;
constexpr std::size_t kRangeSize = 16;

}  // namespace

RecordGeometry RecordGeometry::Decode(const TGIS_RecordSHP& _record,
                                      std::span<const std::uint8_t> _content,
                                      const std::string& _path) {
  RecordGeometry g;
  if (_content.empty() || _record.ShapeType == gisShapeTypeUnknown) return g;
  g.FContent = _content;
  const std::size_t s = _content.size();
  const std::uint8_t* c = _content.data();
  const auto need = [&](std::size_t bytes) {
    if (bytes > s) RaiseCorruptFile(_path);
  };

  // Where the Z values would start, and the size of one block of values.
  std::size_t zValuesAt = 0;
  std::size_t values = 0;
  bool point = false;
  switch (_record.ShapeType) {
    case gisShapeTypePoint:
      need(16);
      point = true;
      g.FNumPoints = 1;
      g.FPointsAt = 0;
      zValuesAt = 16;
      values = 8;
      break;
    case gisShapeTypeMultiPoint: {
      need(kBoxSize + 4);
      g.FNumPoints = LoadInt32LE(c + kBoxSize);
      if (g.FNumPoints < 0) RaiseCorruptFile(_path);
      const std::size_t n = static_cast<std::size_t>(g.FNumPoints);
      g.FPartsSize = kBoxSize + 4;
      g.FPointsAt = g.FPartsSize;
      need(g.FPointsAt + 16 * n);
      zValuesAt = g.FPointsAt + 16 * n + kRangeSize;
      values = 8 * n;
      break;
    }
    case gisShapeTypeArc:
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch: {
      need(kBoxSize + 8);
      g.FNumParts = LoadInt32LE(c + kBoxSize);
      g.FNumPoints = LoadInt32LE(c + kBoxSize + 4);
      if (g.FNumParts < 0 || g.FNumPoints < 0) RaiseCorruptFile(_path);
      const std::size_t p = static_cast<std::size_t>(g.FNumParts);
      const std::size_t n = static_cast<std::size_t>(g.FNumPoints);
      g.FPartsSize = kBoxSize + 8 + 4 * p;
      g.FPartTypesAt = g.FPartsSize;
      g.FPartTypesCount = _record.ShapeType == gisShapeTypeMultiPatch ? p : 0;
      g.FPointsAt = g.FPartTypesAt + 4 * g.FPartTypesCount;
      need(g.FPointsAt + 16 * n);
      // Part starts index the points: each names a point (0 when there are none) and each
      // comes after the one ahead of it, so that no part is empty and every part's size is the
      // distance to the next start. The first need not be 0: points before it belong to no
      // part. GDAL's reader draws the same line, so a file either reads the same or is refused
      // by both.
      for (std::size_t i = 0; i < p; ++i) {
        const std::int32_t start = LoadInt32LE(c + kBoxSize + 8 + 4 * i);
        const bool outside = start < 0 || (n > 0 ? start >= g.FNumPoints : start > 0);
        if (outside || (i > 0 && start <= LoadInt32LE(c + kBoxSize + 4 + 4 * i)))
          RaiseCorruptFile(_path);
      }
      zValuesAt = g.FPointsAt + 16 * n + kRangeSize;
      values = 8 * n;
      break;
    }
    default:
      return RecordGeometry{};
  }
  g.FShapeType = _record.ShapeType;

  // A block counts only when it lies whole in the content; its range comes before its values
  // except for a point.
  const std::size_t range = point ? 0 : kRangeSize;
  bool hasZ = false;
  bool hasM = false;
  std::size_t mValuesAt = 0;
  // Content that ends inside a block (past the block's start, short of its end) is a record
  // cut short, not one written without the block.
  const std::size_t xyEnd = zValuesAt - range;
  const auto endsInside = [&](std::size_t _start, std::size_t _end) {
    return s > _start && s < _end;
  };
  if (_record.Dimension == gisDimensionXYZM) {
    hasZ = s > zValuesAt && s >= zValuesAt + values;
    mValuesAt = zValuesAt + values + range;
    hasM = hasZ && s >= mValuesAt + values;
    // The Z block is no option of a Z type (only M is): points without it are damage too, as
    // GDAL's reader has it ("Corrupted .shp file").
    g.FBlockCutShort = (values > 0 && s <= xyEnd) || endsInside(xyEnd, zValuesAt + values) ||
                       endsInside(zValuesAt + values, mValuesAt + values);
  } else if (_record.Dimension == gisDimensionXYM) {
    mValuesAt = zValuesAt;
    hasM = s >= mValuesAt + values;
    g.FBlockCutShort = endsInside(xyEnd, mValuesAt + values);
  }
  if (hasZ) {
    g.FZAt = zValuesAt;
    if (point) {
      g.FZMin = g.FZMax = LoadDoubleLE(c + zValuesAt);
    } else {
      g.FZMin = LoadDoubleLE(c + zValuesAt - kRangeSize);
      g.FZMax = LoadDoubleLE(c + zValuesAt - kRangeSize + 8);
    }
  }
  if (hasM) {
    g.FMAt = mValuesAt;
    if (point) {
      g.FMMin = g.FMMax = LoadDoubleLE(c + mValuesAt);
    } else {
      g.FMMin = LoadDoubleLE(c + mValuesAt - kRangeSize);
      g.FMMax = LoadDoubleLE(c + mValuesAt - kRangeSize + 8);
    }
  }
  g.FDimension = hasZ ? (hasM ? gisDimensionXYZM : gisDimensionXYZ)
                      : (hasM ? gisDimensionXYM : gisDimensionXY);
  return g;
}

TGIS_Extent RecordGeometry::Box() const {
  const std::uint8_t* c = FContent.data();
  if (FShapeType == gisShapeTypePoint) {
    const double x = LoadDoubleLE(c);
    const double y = LoadDoubleLE(c + 8);
    return {x, y, x, y};
  }
  if (FShapeType == gisShapeTypeUnknown) return {};
  return {LoadDoubleLE(c), LoadDoubleLE(c + 8), LoadDoubleLE(c + 16), LoadDoubleLE(c + 24)};
}

std::int32_t RecordGeometry::PartStart(std::int32_t _part) const {
  if (FShapeType == gisShapeTypePoint || FShapeType == gisShapeTypeMultiPoint) return 0;
  return LoadInt32LE(FContent.data() + kBoxSize + 8 + 4 * static_cast<std::size_t>(_part));
}

std::int32_t RecordGeometry::PartSize(std::int32_t _part) const {
  if (FShapeType == gisShapeTypePoint || FShapeType == gisShapeTypeMultiPoint) return FNumPoints;
  const std::int32_t end = _part + 1 < FNumParts ? PartStart(_part + 1) : FNumPoints;
  return end - PartStart(_part);
}

std::int32_t RecordGeometry::PartTypeCode(std::int32_t _part) const {
  return LoadInt32LE(FContent.data() + FPartTypesAt + 4 * static_cast<std::size_t>(_part));
}

TGIS_Point3D RecordGeometry::Point(std::int32_t _index) const {
  const std::size_t i = static_cast<std::size_t>(_index);
  const std::uint8_t* c = FContent.data();
  TGIS_Point3D p;
  p.X = LoadDoubleLE(c + FPointsAt + 16 * i);
  p.Y = LoadDoubleLE(c + FPointsAt + 16 * i + 8);
  p.Z = HasZ() ? LoadDoubleLE(c + FZAt + 8 * i) : 0;
  p.M = HasM() ? LoadDoubleLE(c + FMAt + 8 * i) : 0;
  return p;
}

bool RecordGeometry::HasSinglePointPart() const {
  if (FShapeType != gisShapeTypeArc && FShapeType != gisShapeTypePolygon) return false;
  for (std::int32_t part = 0; part < FNumParts; ++part)
    if (PartSize(part) == 1) return true;
  return false;
}

bool RecordGeometry::HasUnclosedRing() const {
  if (FShapeType != gisShapeTypePolygon) return false;
  for (std::int32_t part = 0; part < FNumParts; ++part) {
    const std::int32_t size = PartSize(part);
    if (size == 0) continue;
    const std::int32_t start = PartStart(part);
    const TGIS_Point3D first = Point(start);
    const TGIS_Point3D last = Point(start + size - 1);
    if (!(first.X == last.X && first.Y == last.Y && first.Z == last.Z)) return true;
  }
  return false;
}

std::int32_t RecordGeometry::PartsOfNoKind() const {
  if (FShapeType != gisShapeTypeMultiPatch) return 0;
  std::int32_t count = 0;
  for (std::int32_t part = 0; part < FNumParts; ++part)
    if (!shapes::MultiPatchPartKind(PartTypeCode(part))) ++count;
  return count;
}

}  // namespace shp

namespace shp {

shapes::RecordBlocks RecordGeometry::Blocks() const {
  shapes::RecordBlocks blocks;
  if (FShapeType == gisShapeTypeUnknown) return blocks;
  if (FShapeType == gisShapeTypePoint) {
    // A point is one block: X, Y, then its Z and M where the record has them.
    blocks.Points = std::as_bytes(FContent.first(16 + (HasZ() ? 8 : 0) + (HasM() ? 8 : 0)));
    return blocks;
  }
  blocks.Parts = std::as_bytes(PartsBlock());
  blocks.PartTypes = std::as_bytes(PartTypesBlock());
  blocks.Points = std::as_bytes(PointsBlock());
  blocks.ZValues = std::as_bytes(ZValues());
  blocks.MValues = std::as_bytes(MValues());
  blocks.ZMin = FZMin;
  blocks.ZMax = FZMax;
  blocks.MMin = FMMin;
  blocks.MMax = FMMax;
  return blocks;
}

}  // namespace shp
