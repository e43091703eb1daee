/*
 * Builds a multipatch shape out of a binary shape buffer. ReadMultiPatch reads the part table and
 * the points, then hands the offset where the points end to ReadDataSets, which walks on through
 * the optional normals, textures and materials and passes each material's byte range to
 * ReadMaterial. No data set has a stored position: each is found by stepping past those before it,
 * so the reading order is fixed. Inconsistent numbers throw Refused, which abandons the half-built
 * shape instead of returning it.
 */
#include "geometry/shape_buffer_multipatch.h"

#include <vector>

#include "shapes/shape_multipatch.h"

namespace geometry::shape_buffer {

namespace {

constexpr std::uint32_t kHasIds = 0x10000000u;
constexpr std::uint32_t kHasNormals = 0x08000000u;
constexpr std::uint32_t kHasTextures = 0x04000000u;
constexpr std::uint32_t kHasMaterials = 0x01000000u;

// A code other than 3 and 4 counts as no compression; it does not refuse the buffer.
TGIS_CompressionType Compression(std::int32_t _code) {
  switch (_code) {
    case 3:
      return gisCompressionTypeJPEG;
    case 4:
      return gisCompressionTypeJPEGPlus;
    default:
      return gisCompressionTypeNone;
  }
}

// The first byte ends up lowest: bytes 0x11, 0x22, 0x33 give 0x332211.
std::uint32_t Rgb(const BufferView& _view, std::uint64_t _offset) {
  return _view.Byte(_offset) | (static_cast<std::uint32_t>(_view.Byte(_offset + 1)) << 8) |
         (static_cast<std::uint32_t>(_view.Byte(_offset + 2)) << 16);
}

// One material from its tagged entries in [`_offset`, `_end`); an entry that runs past the end
// refuses the buffer.
TGIS_Material ReadMaterial(const BufferView& _view, std::uint64_t _offset, std::uint64_t _end) {
  TGIS_Material material;
  // Captures `_offset` by reference, so it measures what is left at the moment of the call. Every
  // entry calls it before stepping over its payload, which keeps `_offset` at or below `_end` and
  // the subtraction from wrapping round.
  const auto need = [&](std::uint64_t _bytes) {
    if (_bytes > _end - _offset) throw Refused{};
  };
  while (_offset < _end) {
    const std::uint8_t tag = _view.Byte(_offset++);
    switch (tag) {
      case 1:
        need(3);
        material.Color = Rgb(_view, _offset);
        material.HasColor = true;
        _offset += 3;
        break;
      case 2: {
        // The fixed head is 1 + 2 + 2 + 4 + 4 = 13 bytes: depth, width, height, size and
        // compression. With a size of 100 the whole entry takes 114 bytes, its tag included.
        need(13);
        material.Bpp = _view.Byte(_offset);
        material.Width = _view.Word(_offset + 1);
        material.Height = _view.Word(_offset + 3);
        const std::uint64_t size = _view.Count(_offset + 5);
        material.CompressionType = Compression(_view.Int32(_offset + 9));
        _offset += 13;
        // Must come before the resize: a size larger than the material's own range is refused
        // before memory is taken for it.
        need(size);
        material.Size = static_cast<std::int32_t>(size);
        material.Buffer.resize(static_cast<std::size_t>(size));
        for (std::uint64_t i = 0; i < size; ++i) material.Buffer[i] = _view.Byte(_offset + i);
        material.HasTextureMap = true;
        _offset += size;
        break;
      }
      case 3:
        need(1);
        material.Transparency = _view.Byte(_offset++);
        material.HasTransparency = true;
        break;
      case 4:
        need(1);
        material.Shininess = _view.Byte(_offset++);
        material.HasShininess = true;
        break;
      case 5:
        need(4);
        material.SharedTextureIndex = _view.Int32(_offset);
        material.HasSharedTexture = true;
        _offset += 4;
        break;
      // Carries no payload; the tag's presence is the value.
      case 6:
        material.HasCullBackFaces = true;
        break;
      case 9:
        need(3);
        material.EdgeColor = Rgb(_view, _offset);
        material.HasEdgeColor = true;
        _offset += 3;
        break;
      case 10:
        need(1);
        material.EdgeWidth = _view.Byte(_offset++);
        material.HasEdgeWidth = true;
        break;
      default:
        break;
    }
  }
  return material;
}

// The data sets after the points, from `_offset`: ids (skipped), normals, textures, materials.
// Each is read only as far as a later one needs its place, so a buffer may end after the last
// set its flags announce.
void ReadDataSets(const BufferView& _view, std::uint32_t _word, std::uint64_t _offset,
                  std::uint64_t _parts, TGIS_ShapeMultiPatch& _shape) {
  const bool ids = _word & kHasIds;
  const bool normals = _word & kHasNormals;
  const bool textures = _word & kHasTextures;
  const bool materials = _word & kHasMaterials;
  // Each flag starts cleared and is raised only once its set is reached, so the early returns
  // below leave the later sets marked absent.
  _shape.SetHasNormals(false);
  _shape.SetHasTextures(false);
  _shape.SetHasMaterials(false);
  if (!ids && !normals && !textures && !materials) return;

  // The count is read whenever any set is announced, even without ids; only the ids themselves, 4
  // bytes each, depend on their flag.
  const std::uint64_t idCount = _view.Count(_offset);
  _offset += 4 + (ids ? 4 * idCount : 0);
  if (!normals && !textures && !materials) return;

  const std::uint64_t normalCount = _view.Count(_offset);
  _offset += 4;
  if (normals) {
    // A normal is three 4-byte numbers; the whole block is checked before the count sizes
    // anything.
    _view.Need(_offset, 12 * normalCount);
    _shape.SetHasNormals(true);
    _shape.Normals().Resize(static_cast<std::int32_t>(normalCount));
    for (std::uint64_t i = 0; i < normalCount; ++i, _offset += 12)
      _shape.Normals().SetNormal(
          static_cast<std::int32_t>(i),
          {_view.Single(_offset), _view.Single(_offset + 4), _view.Single(_offset + 8)});
  }
  if (!textures && !materials) return;

  const std::uint64_t textureCount = _view.Count(_offset);
  _offset += 4;
  if (textures) {
    // The dimension, the part offsets and the coordinates are there only under the texture flag;
    // without it the materials' header directly follows the texture count.
    const std::uint64_t dimension = _view.Count(_offset);
    _offset += 4;
    _view.Need(_offset, 4 * _parts);
    // The coordinates' count is checked before it is multiplied out.
    if (dimension != 0 && textureCount > _view.Size() / 4 / dimension) throw Refused{};
    // Cannot overflow after the division above: in a buffer of 4000 bytes with dimension 2, at
    // most 4000 / 4 / 2 = 500 textures pass, giving 1000 coordinates.
    const std::uint64_t coords = textureCount * dimension;
    _view.Need(_offset + 4 * _parts, 4 * coords);
    TGIS_Textures& set = _shape.Textures();
    set.Resize(static_cast<std::int32_t>(_parts), static_cast<std::int32_t>(textureCount),
               static_cast<std::int32_t>(dimension));
    for (std::uint64_t k = 0; k < _parts; ++k, _offset += 4)
      set.SetPartOffset(static_cast<std::int32_t>(k), _view.Int32(_offset));
    for (std::uint64_t i = 0; i < coords; ++i, _offset += 4)
      set.SetTextureCoord(static_cast<std::int32_t>(i), _view.Single(_offset));
    _shape.SetHasTextures(true);
  }
  if (!materials) return;

  const std::uint64_t materialCount = _view.Count(_offset);
  const TGIS_CompressionType compression = Compression(_view.Int32(_offset + 4));
  _offset += 8;
  _view.Need(_offset, 4 * (materialCount + 1));
  std::vector<std::uint64_t> ranges;
  // One more offset than materials, so that each has an end as well as a start. Offsets 0, 4, 4,
  // 30 describe three materials of 4, 0 and 26 bytes; equal neighbours give a material with
  // nothing set.
  for (std::uint64_t i = 0; i <= materialCount; ++i) {
    ranges.push_back(_view.Count(_offset + 4 * i));
    if (i > 0 && ranges[i] < ranges[i - 1]) throw Refused{};
  }
  const std::uint64_t data = _offset + 4 * (materialCount + 1);
  // The offsets never decrease, so the last is the largest and this one check covers every
  // material's range.
  _view.Need(data, ranges.back());
  TGIS_Materials& set = _shape.Materials();
  set.Resize(static_cast<std::int32_t>(materialCount));
  set.SetCompressionType(compression);
  for (std::uint64_t i = 0; i < materialCount; ++i)
    set.SetMaterial(static_cast<std::int32_t>(i),
                    ReadMaterial(_view, data + ranges[i], data + ranges[i + 1]));
  _shape.SetHasMaterials(true);
}

}  // namespace

std::unique_ptr<TGIS_Shape> ReadMultiPatch(const BufferView& _view, std::uint32_t _word,
                                           TGIS_DimensionType _dim) {
  const bool z = _dim == gisDimensionXYZ || _dim == gisDimensionXYZM;
  const bool m = _dim == gisDimensionXYM || _dim == gisDimensionXYZM;
  const std::uint64_t parts = _view.Count(36);
  const std::uint64_t count = _view.Count(40);
  // Covers both tables at once: 4 bytes per part for the starts, then 4 per part for the type
  // words read further down.
  _view.Need(44, 8 * parts);
  std::vector<std::uint64_t> starts;
  for (std::uint64_t k = 0; k < parts; ++k) {
    const std::uint64_t start = _view.Count(44 + 4 * k);
    // Equal starts are allowed and make an empty part; a start may equal the point count, but not
    // pass it.
    if (start > count || (k > 0 && start < starts.back())) throw Refused{};
    starts.push_back(start);
  }
  // An unused number stands between the Z and the M block.
  const PointArrays points(_view, count, 44 + 8 * parts, z, m, false, 4);

  auto shape = std::make_unique<TGIS_ShapeMultiPatch>(_dim);
  shape->Lock(gisLockInternal);
  shape->SetHasPartDescriptors(true);
  shape->PartDescriptors().Resize(static_cast<std::int32_t>(parts));
  for (std::uint64_t k = 0; k < parts; ++k) {
    // Splits into fields of 4, 6, 6 and 16 bits from the lowest up: 0x00030412 gives 2, 1, 1 and
    // 3.
    const std::uint32_t word = _view.UInt32(44 + 4 * parts + 4 * k);
    shape->AddPart();
    shape->SetPartType(shape->GetNumParts() - 1, static_cast<int>(word & 0xF));
    shape->PartDescriptors().SetPartDescriptor(
        static_cast<std::int32_t>(k),
        {static_cast<std::int32_t>(word & 0xF), static_cast<std::int32_t>((word >> 4) & 0x3F),
         static_cast<std::int32_t>((word >> 10) & 0x3F), static_cast<std::int32_t>(word >> 16)});
    // The last part runs to the point count: starts 0, 4, 4 with 9 points give parts of 4, 0 and 5
    // points.
    const std::uint64_t end = k + 1 < parts ? starts[k + 1] : count;
    for (std::uint64_t g = starts[k]; g < end; ++g) {
      const TGIS_Point3D p = points.At(_view, g);
      // Measures alone also need the 3D form, since the plain one passes on just X and Y.
      if (z || m)
        shape->AddPointUnconditional3D(p);
      else
        shape->AddPointUnconditional({p.X, p.Y});
    }
  }
  ReadDataSets(_view, _word, points.End, parts, *shape);
  shape->Unlock();
  return shape;
}

}  // namespace geometry::shape_buffer
