/*
 * Turns the parts of a multipatch into triangle surfaces and into polygons with their holes. The
 * overload for a shape wraps the shape's part sizes and stored codes in two callbacks and passes
 * them to the general overload, which walks the parts once in order and decodes each code through
 * MultiPatchPartKind. One flag carried along that walk tells whether a polygon is open to take the
 * next ring. The results hold part numbers and positions within a part, not coordinates.
 */
#include "shapes/multipatch_faces.h"

#include "shapes/geometry_bytes.h"
#include "shapes/shape.h"

namespace shapes {

namespace {

std::vector<std::array<int, 3>> Triangles(TGIS_PartType _type, int _size) {
  std::vector<std::array<int, 3>> triangles;
  // Five points give {0,1,2}, {1,2,3}, {2,3,4} as a strip and {0,1,2}, {0,2,3}, {0,3,4} as a fan.
  // In a plain triangle part, points left over after the last full three are dropped.
  if (_type == gisPartTypeTriangleStrip)
    for (int k = 0; k + 2 < _size; ++k) triangles.push_back({k, k + 1, k + 2});
  else if (_type == gisPartTypeTriangleFan)
    for (int k = 1; k + 1 < _size; ++k) triangles.push_back({0, k, k + 1});
  else
    for (int k = 0; k + 2 < _size; k += 3) triangles.push_back({k, k + 1, k + 2});
  return triangles;
}

}  // namespace

std::optional<TGIS_PartType> MultiPatchPartKind(std::int32_t _code) {
  // The mask also makes a negative code non-negative, so only the upper bound needs a test.
  const std::int32_t kind = _code & 0xF;
  if (kind > gisPartTypeTriangle) return std::nullopt;
  return static_cast<TGIS_PartType>(kind);
}

std::int32_t StoredPartCode(const TGIS_Shape& _shape, int _part) {
  if (_shape.IsEmpty() || !_shape.PartTypes() || _part < 0 || _part >= _shape.GetNumParts())
    return gisPartTypeRing;
  return ReadInt32(_shape.PartTypes(), 4 * static_cast<std::size_t>(_part));
}

MultiPatchFaces ReadMultiPatchFaces(const TGIS_Shape& _shape) {
  return ReadMultiPatchFaces(
      _shape.GetNumParts(), [&](int _part) { return _shape.GetPartSize(_part); },
      [&](int _part) { return StoredPartCode(_shape, _part); });
}

MultiPatchFaces ReadMultiPatchFaces(int _parts, const std::function<int(int)>& _partSize,
                                    const std::function<std::int32_t(int)>& _partCode) {
  MultiPatchFaces faces;
  bool polygonOpen = false;
  for (int part = 0; part < _parts; ++part) {
    const int size = _partSize(part);
    // Skipped parts leave polygonOpen as it was, so a hole after an empty part still joins the
    // polygon before it.
    if (size == 0) continue;
    const std::optional<TGIS_PartType> kind = MultiPatchPartKind(_partCode(part));
    if (!kind) continue;
    const TGIS_PartType type = *kind;
    switch (type) {
      case gisPartTypeTriangleStrip:
      case gisPartTypeTriangleFan:
      case gisPartTypeTriangle: {
        polygonOpen = false;
        faces.surfaces.push_back({part, Triangles(type, size)});
        break;
      }
      case gisPartTypeOuterRing:
      case gisPartTypeFirstRing:
        faces.polygons.push_back({part});
        polygonOpen = true;
        break;
      default:
        // Parts outer, inner, fan, inner give the polygons {0,1} and {3} and one surface for part
        // 2.
        if (polygonOpen) {
          faces.polygons.back().push_back(part);
        } else {
          faces.polygons.push_back({part});
          polygonOpen = true;
        }
    }
  }
  return faces;
}

}  // namespace shapes
