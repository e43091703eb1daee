#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/vector/shp/shp_main_file.h"
#include "foundation/point.h"
#include "shapes/record_blocks.h"

namespace shp {

// The geometry of one main-file record, laid out as the format stores it, with every count and
// every block checked to lie inside the record's content. It is what the shapes are mapped onto:
// the blocks are views into the cursor's content buffer, valid until that cursor reads its next
// record.
//
// Z types carry their Z and M blocks only when the content is long enough for them: a record
// without its M block reads as XYZ, one without its Z block as XY. An M type without its M block
// reads as XY. Content that ends inside a Z or M block reads the same way, without that block,
// and is marked as cut short: that is damage, not a record written without the block.
class RecordGeometry {
 public:
  // Decodes _content (from TGIS_FileSHP::ReadOffset) for _record: the one check of a record.
  // A record without geometry, or of a code the format does not define, gives an unknown shape
  // without blocks. Counts or part starts that do not fit the content raise the corrupt-layer
  // error naming _path.
  static RecordGeometry Decode(const TGIS_RecordSHP& _record,
                               std::span<const std::uint8_t> _content, const std::string& _path);

  TGIS_ShapeType ShapeType() const { return FShapeType; }
  TGIS_DimensionType Dimension() const { return FDimension; }
  bool HasZ() const { return FDimension == gisDimensionXYZ || FDimension == gisDimensionXYZM; }
  bool HasM() const { return FDimension == gisDimensionXYM || FDimension == gisDimensionXYZM; }
  // The content ends inside its Z or M block: the block is left out.
  bool BlockCutShort() const { return FBlockCutShort; }

  std::int32_t NumParts() const { return FNumParts; }
  std::int32_t NumPoints() const { return FNumPoints; }

  // The blocks in the shapes' storage terms: the parts block (box, counts and part starts; 36
  // bytes for a multipoint, 40 + 4 x parts for an arc, polygon or multipatch, none for a point),
  // the multipatch part types (4 x parts), the X, Y pairs (16 x points), and the Z and M values
  // (8 x points each, empty when absent) with their ranges.
  std::span<const std::uint8_t> PartsBlock() const { return block(FPartsAt, FPartsSize); }
  std::span<const std::uint8_t> PartTypesBlock() const { return block(FPartTypesAt, 4 * FPartTypesCount); }
  std::span<const std::uint8_t> PointsBlock() const { return block(FPointsAt, 16 * std::size_t(FNumPoints)); }
  std::span<const std::uint8_t> ZValues() const { return block(FZAt, HasZ() ? 8 * std::size_t(FNumPoints) : 0); }
  std::span<const std::uint8_t> MValues() const { return block(FMAt, HasM() ? 8 * std::size_t(FNumPoints) : 0); }
  // The Z and M ranges of the record (a point's own value); 0, 0 when the block is absent.
  double ZMin() const { return FZMin; }
  double ZMax() const { return FZMax; }
  double MMin() const { return FMMin; }
  double MMax() const { return FMMax; }

  // The blocks a shape maps onto; none for an unknown shape.
  shapes::RecordBlocks Blocks() const;

  // The record's box; a point's own X, Y twice.
  TGIS_Extent Box() const;
  // The index of the first point of part _part (0-based, below NumPoints(); 0 without points).
  std::int32_t PartStart(std::int32_t _part) const;
  // The points of part _part: from its start to the next part's start (or the end).
  std::int32_t PartSize(std::int32_t _part) const;
  // The multipatch part type code of _part, as stored (the engine's part type ordinal).
  std::int32_t PartTypeCode(std::int32_t _part) const;
  // The point _index (0-based over all parts); Z and M are 0 where the record has none.
  TGIS_Point3D Point(std::int32_t _index) const;

  // Damage a record shows while it still reads, as the interchange peers see it: a line or a
  // polygon with a part of a single point (no line, no ring); a polygon ring whose last point
  // is not its first (Z included where the record has it; a point that is not a number never
  // closes a ring); the multipatch parts whose code names no kind of part (shapes/
  // multipatch_faces.h), which are no face.
  bool HasSinglePointPart() const;
  bool HasUnclosedRing() const;
  std::int32_t PartsOfNoKind() const;

 private:
  std::span<const std::uint8_t> block(std::size_t _at, std::size_t _size) const {
    return FContent.subspan(_at, _size);
  }

  std::span<const std::uint8_t> FContent;
  TGIS_ShapeType FShapeType = gisShapeTypeUnknown;
  TGIS_DimensionType FDimension = gisDimensionUnknown;
  bool FBlockCutShort = false;
  std::int32_t FNumParts = 0;
  std::int32_t FNumPoints = 0;
  std::size_t FPartsAt = 0;
  std::size_t FPartsSize = 0;
  std::size_t FPartTypesAt = 0;
  std::size_t FPartTypesCount = 0;
  std::size_t FPointsAt = 0;
  std::size_t FZAt = 0;
  std::size_t FMAt = 0;
  double FZMin = 0;
  double FZMax = 0;
  double FMMin = 0;
  double FMMax = 0;
};

}  // namespace shp
