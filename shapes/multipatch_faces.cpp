#include "shapes/multipatch_faces.h"

#include "shapes/shape.h"

namespace shapes {

namespace {

std::vector<std::array<int, 3>> Triangles(TGIS_PartType _type, int _size) {
  std::vector<std::array<int, 3>> triangles;
  if (_type == gisPartTypeTriangleStrip)
    for (int k = 0; k + 2 < _size; ++k) triangles.push_back({k, k + 1, k + 2});
  else if (_type == gisPartTypeTriangleFan)
    for (int k = 1; k + 1 < _size; ++k) triangles.push_back({0, k, k + 1});
  else
    for (int k = 0; k + 2 < _size; k += 3) triangles.push_back({k, k + 1, k + 2});
  return triangles;
}

}  // namespace

MultiPatchFaces ReadMultiPatchFaces(const TGIS_Shape& _shape) {
  return ReadMultiPatchFaces(
      _shape.GetNumParts(), [&](int _part) { return _shape.GetPartSize(_part); },
      [&](int _part) { return _shape.GetPartType(_part); });
}

MultiPatchFaces ReadMultiPatchFaces(int _parts, const std::function<int(int)>& _partSize,
                                    const std::function<TGIS_PartType(int)>& _partType) {
  MultiPatchFaces faces;
  bool polygonOpen = false;
  for (int part = 0; part < _parts; ++part) {
    const int size = _partSize(part);
    if (size == 0) continue;
    const TGIS_PartType type = _partType(part);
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
