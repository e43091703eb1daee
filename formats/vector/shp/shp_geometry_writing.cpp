#include "formats/vector/shp/shp_geometry_writing.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "formats/vector/shp/shp_byte_order.h"
#include "formats/vector/shp/shp_main_file.h"
#include "foundation/orientation.h"
#include "geometry/wkt_ring_groups.h"
#include "shapes/record_blocks.h"
#include "shapes/shape.h"

namespace {

bool writesZ(const TGIS_Shape& _shape) {
  const TGIS_DimensionType d = _shape.Dimension();
  return d == gisDimensionXYZ || d == gisDimensionXYZM ||
         _shape.ShapeType() == gisShapeTypeMultiPatch;
}

bool writesM(const TGIS_Shape& _shape) {
  const TGIS_DimensionType d = _shape.Dimension();
  return d == gisDimensionXYM || d == gisDimensionXYZM ||
         _shape.ShapeType() == gisShapeTypeMultiPatch;
}

// How a polygon's rings go into the file: each outer ring followed by its holes, outer rings
// clockwise and holes counter-clockwise, as the format has them and as its readers tell holes
// from shells (a ring lying in an odd number of others is a hole). Empty when the rings stand as
// they are to be written.
struct RingLayout {
  // The shape's parts in the file's order, each with whether its points go in reverse.
  std::vector<std::pair<int, bool>> parts;
  // Where each of them starts among the shape's points.
  std::vector<int> starts;
};

RingLayout LayRings(const TGIS_Shape& _shape) {
  if (_shape.ShapeType() != gisShapeTypePolygon || _shape.IsEmpty()) return {};
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  const geometry::RingGroups groups = geometry::GroupPolygonRings(_shape);
  const auto count = static_cast<std::size_t>(_shape.GetNumParts());
  RingLayout layout;
  std::vector<bool> placed(count, false);
  bool changed = false;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::span<const int> rings = groups[g];
    for (std::size_t i = 0; i < rings.size(); ++i) {
      const int part = rings[i];
      const double area = foundation::RingSignedArea2(
          static_cast<std::size_t>(_shape.GetPartSize(part)),
          [&](std::size_t _k) { return _shape.GetPoint(part, static_cast<int>(_k)); });
      // Counter-clockwise is a positive area.
      const bool reverse = i == 0 ? area > 0 : area < 0;
      changed = changed || reverse || static_cast<std::size_t>(part) != layout.parts.size();
      layout.parts.emplace_back(part, reverse);
      placed[static_cast<std::size_t>(part)] = true;
    }
  }
  // Rings without points belong to no group; they keep their places at the end.
  for (std::size_t part = 0; part < count; ++part) {
    if (placed[part]) continue;
    changed = changed || part != layout.parts.size();
    layout.parts.emplace_back(static_cast<int>(part), false);
  }
  if (!changed) return {};
  // The parts block: the box, the counts of parts and points, then where each part starts.
  const auto* storedStarts =
      reinterpret_cast<const std::uint8_t*>(_shape.Parts()) + shapes::kPartStartsOffset;
  for (std::size_t part = 0; part < count; ++part)
    layout.starts.push_back(shp::LoadInt32LE(storedStarts + 4 * part));
  return layout;
}

// A block of `_width`-byte values, one per point, laid out as `_layout` says.
std::vector<std::byte> LaidOut(const std::byte* _data, int _width, const RingLayout& _layout,
                               int _points) {
  std::vector<std::byte> out;
  out.reserve(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_points));
  const auto width = static_cast<std::size_t>(_width);
  for (const auto& [part, reverse] : _layout.parts) {
    const auto index = static_cast<std::size_t>(part);
    const int first = _layout.starts[index];
    const int last = index + 1 < _layout.starts.size() ? _layout.starts[index + 1] : _points;
    for (int k = 0; k < last - first; ++k) {
      const int point = reverse ? last - 1 - k : first + k;
      const std::byte* value = _data + static_cast<std::size_t>(point) * width;
      out.insert(out.end(), value, value + width);
    }
  }
  return out;
}

// The parts block of the laid-out rings: the shape's box and counts, then where each ring starts
// in the file's order.
std::vector<std::byte> LaidOutParts(const TGIS_Shape& _shape, const RingLayout& _layout,
                                    int _points) {
  std::vector<std::byte> out(_shape.Parts(), _shape.Parts() + shapes::kPartStartsOffset);
  std::int32_t at = 0;
  for (const auto& [part, reverse] : _layout.parts) {
    const auto index = static_cast<std::size_t>(part);
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<std::byte>((static_cast<std::uint32_t>(at) >> shift) & 0xFF));
    const int last = index + 1 < _layout.starts.size() ? _layout.starts[index + 1] : _points;
    at += last - _layout.starts[index];
  }
  return out;
}

}  // namespace

namespace shp {

bool IsNullRecord(const TGIS_Shape& _shape) { return _shape.GetNumPoints() == 0; }

TGIS_ShapeType RecordShapeType(const TGIS_Shape& _shape) {
  return IsNullRecord(_shape) ? gisShapeTypeNull : _shape.ShapeType();
}

std::int32_t RecordContentLength(const TGIS_Shape& _shape) {
  // The shape type code alone.
  if (IsNullRecord(_shape)) return 2;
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
  if (shp::IsNullRecord(_shape)) return;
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

  const RingLayout layout = LayRings(_shape);
  const int points = _shape.GetNumPoints();
  // A block of values, one per point, in the rings' order and turn for the file.
  const auto writePointBlock = [&](const std::byte* _data, int _width, int _size) {
    if (layout.parts.empty() || !_data) return writeBlock(_data, _size);
    const std::vector<std::byte> laid = LaidOut(_data, _width, layout, points);
    writeBlock(laid.data(), _size);
  };

  if (layout.parts.empty()) {
    writeBlock(_shape.Parts(), _shape.PartsSize());
  } else {
    const std::vector<std::byte> parts = LaidOutParts(_shape, layout, points);
    writeBlock(parts.data(), _shape.PartsSize());
  }
  if (_shape.ShapeType() == gisShapeTypeMultiPatch)
    writeBlock(_shape.PartTypes(), _shape.PartTypesSize());
  writePointBlock(_shape.Points(), 16, _shape.PointsSize());

  // A point's block is its own value; other shapes write the range, then one value per point.
  if (writesZ(_shape)) {
    WriteDoubleLE(_shape.PointsZMin());
    if (!point) {
      WriteDoubleLE(_shape.PointsZMax());
      writePointBlock(_shape.PointsZ(), 8, _shape.PointsZSize());
    }
  }
  if (writesM(_shape)) {
    WriteDoubleLE(_shape.PointsMMin());
    if (!point) {
      WriteDoubleLE(_shape.PointsMMax());
      writePointBlock(_shape.PointsM(), 8, _shape.PointsMSize());
    }
  }
}
