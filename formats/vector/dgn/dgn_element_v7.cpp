#include "formats/vector/dgn/dgn_element_v7.h"

#include <algorithm>

#include "foundation/stream.h"

namespace dgn {

namespace {

// The body bytes every element of the type has whatever its contents: the range block and
// display header (32 bytes) and, for point lists and complex headers, the word after them.
std::size_t fixedBodySize(int _type) {
  switch (_type) {
    case 3: case 4: case 6: case 11: case 12: case 14: return 34;
    case 2: case 15: case 16: case 17: case 21: return 32;
    default: return 0;
  }
}

// Body offsets: the attribute index after the display header, the geometry after the range
// block and display header.
constexpr std::size_t kAttributeIndexAt = 26;
constexpr std::int32_t kAttributesBase = 28;
constexpr std::int32_t kGeometryAt = 32;

std::int32_t wordAt(const std::vector<std::uint8_t>& _bytes, std::size_t _at) {
  return _bytes[_at] | (_bytes[_at + 1] << 8);
}

}  // namespace

ReadV7 ReadElementV7(TGIS_Stream& _stream, ElementV7& _element) {
  std::uint8_t header[4] = {};
  const std::int64_t left = std::max<std::int64_t>(0, _stream.Size() - _stream.Position());
  const auto got = left >= 2 ? _stream.Read(header, static_cast<std::int32_t>(std::min<std::int64_t>(left, 4))) : 0;
  if (got >= 2 && header[0] == 0xFF && header[1] == 0xFF) return ReadV7::End;
  if (got < 4) return ReadV7::Cut;
  _element.Level = header[0] & 0x3F;
  _element.Complex = (header[0] & 0x80) != 0;
  _element.Type = header[1] & 0x7F;
  _element.Deleted = (header[1] & 0x80) != 0;
  const std::size_t size = 2 * (header[2] + 256u * header[3]);
  if (size < fixedBodySize(_element.Type)) return ReadV7::Broken;
  std::vector<std::uint8_t>& bytes = _element.Body.MutableBytes();
  bytes.assign(size, 0);
  const std::int64_t bodyLeft = std::max<std::int64_t>(0, _stream.Size() - _stream.Position());
  const auto wanted = static_cast<std::int32_t>(std::min<std::int64_t>(bodyLeft, static_cast<std::int64_t>(size)));
  if (wanted > 0) _stream.Read(bytes.data(), wanted);
  _element.CutShort = static_cast<std::size_t>(wanted) < size;
  _element.Body.SetPosition(0);
  return ReadV7::Element;
}

std::optional<std::int32_t> GeometryEndV7(const ElementV7& _element, bool _3d) {
  const std::int32_t point = _3d ? 12 : 8;
  switch (_element.Type) {
    case 3: return kGeometryAt + 2 * point;
    case 4: case 6: case 11: {
      const std::int32_t end = kGeometryAt + 2 + point * wordAt(_element.Body.Bytes(), kGeometryAt);
      if (end > _element.Body.Size()) return std::nullopt;
      return end;
    }
    // Axes, rotation (an angle in 2D, a quaternion in 3D) and centre; an arc adds its angles.
    case 15: return kGeometryAt + (_3d ? 56 : 36);
    case 16: return kGeometryAt + (_3d ? 64 : 44);
    default: return std::nullopt;
  }
}

std::int32_t AttributesStartV7(const ElementV7& _element) {
  return kAttributesBase + 2 * wordAt(_element.Body.Bytes(), kAttributeIndexAt);
}

bool IsDesignV7(const std::uint8_t (&_b)[4]) {
  return (_b[0] & 0x0F) == 8 && (_b[1] == 9 || _b[1] == 5) && (_b[2] == 0xFE || _b[2] == 0x17) &&
         (_b[3] == 2 || _b[3] == 0);
}

}  // namespace dgn
