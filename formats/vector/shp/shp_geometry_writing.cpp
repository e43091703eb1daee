#include "formats/vector/shp/shp_geometry_writing.h"

#include <vector>

#include "formats/vector/shp/shp_main_file.h"
#include "shapes/shape.h"

namespace {

bool writesZ(const TGIS_Shape& _shape) {
  const TGIS_DimensionType d = _shape.Dimension();
  return d == gisDimensionXYZ || d == gisDimensionXYZM ||
         _shape.ShapeType() == gisShapeTypeMultiPatch;
}

// An XYZ shape carries an M block too (of zeros), so M is written for every dimension but XY.
bool writesM(const TGIS_Shape& _shape) {
  const TGIS_DimensionType d = _shape.Dimension();
  return d == gisDimensionXYZ || d == gisDimensionXYM || d == gisDimensionXYZM ||
         _shape.ShapeType() == gisShapeTypeMultiPatch;
}

}  // namespace

namespace shp {

std::int32_t RecordContentLength(const TGIS_Shape& _shape) {
  const std::int64_t n = _shape.GetNumPoints();
  const std::int64_t block = 8 * n + (_shape.ShapeType() == gisShapeTypePoint ? 0 : 16);
  const std::int64_t z = writesZ(_shape) ? block : 0;
  const std::int64_t m = writesM(_shape) ? block : 0;
  const std::int64_t bytes =
      _shape.PartsSize() + _shape.PartTypesSize() + _shape.PointsSize() + z + m + 4;
  return static_cast<std::int32_t>(bytes / 2);
}

}  // namespace shp

void TGIS_FileSHP::WriteGeometry(const TGIS_Shape& _shape) {
  // A block the shape does not hold (Z or M values of a shape made without them) is written as
  // zeros, so that the record always has the length RecordContentLength announced.
  const auto writeBlock = [this](const std::byte* _data, int _size) {
    if (_size <= 0) return;
    if (_data) {
      WriteBuffer(_data, _size);
    } else {
      const std::vector<std::byte> zeros(static_cast<std::size_t>(_size));
      WriteBuffer(zeros.data(), _size);
    }
  };
  const bool point = _shape.ShapeType() == gisShapeTypePoint;
  const TGIS_DimensionType d = _shape.Dimension();

  writeBlock(_shape.Parts(), _shape.PartsSize());
  if (_shape.ShapeType() == gisShapeTypeMultiPatch)
    writeBlock(_shape.PartTypes(), _shape.PartTypesSize());
  writeBlock(_shape.Points(), _shape.PointsSize());

  // A point's block is its own value; other shapes write the range, then one value per point.
  if (writesZ(_shape)) {
    WriteDoubleLE(_shape.PointsZMin());
    if (!point) {
      WriteDoubleLE(_shape.PointsZMax());
      writeBlock(_shape.PointsZ(), _shape.PointsZSize());
    }
  }
  if (writesM(_shape)) {
    // An XYZ shape has no M values of its own: its block is zeros.
    const bool own = d != gisDimensionXYZ || _shape.ShapeType() == gisShapeTypeMultiPatch;
    WriteDoubleLE(own ? _shape.PointsMMin() : 0);
    if (!point) {
      WriteDoubleLE(own ? _shape.PointsMMax() : 0);
      writeBlock(own ? _shape.PointsM() : nullptr, _shape.PointsMSize());
    }
  }
}
