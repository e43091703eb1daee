#include "shapes/shape_multipatch.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "foundation/orientation.h"
#include "shapes/multipatch_faces.h"
#include "shapes/geometry_routines.h"

TGIS_ShapeMultiPatch::TGIS_ShapeMultiPatch(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                           bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                           TGIS_DimensionType _dim)
    : TGIS_ShapePolygon(gisShapeTypeMultiPatch, _source, _blocks, _mapped, _uid, _layer, _dim) {
  TakeMultiPatchData(_source);
}

void TGIS_ShapeMultiPatch::Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                    bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                    TGIS_DimensionType _dim) {
  TGIS_Shape::Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
  TakeMultiPatchData(_source);
}

void TGIS_ShapeMultiPatch::TakeMultiPatchData(const TGIS_Shape* _source) {
  // A polygon source hands over its type with its geometry; the rings become plain rings.
  FShapeType = gisShapeTypeMultiPatch;
  EnsurePartTypes();
  FMaterials = TGIS_Materials();
  FTextures = TGIS_Textures();
  FNormals = TGIS_Normals();
  FPartDescriptors = TGIS_PartDescriptors();
  FHasMaterials = FHasTextures = FHasNormals = FHasPartDescriptors = false;
  if (const auto* source = dynamic_cast<const TGIS_ShapeMultiPatch*>(_source))
    source->CopyDataTo(*this);
}

void TGIS_ShapeMultiPatch::CopyDataTo(TGIS_ShapeMultiPatch& _target) const {
  if (&_target == this) return;
  if (FHasMaterials) {
    _target.FMaterials.Assign(FMaterials);
    _target.FHasMaterials = true;
  }
  if (FHasTextures) {
    _target.FTextures.Assign(FTextures);
    _target.FHasTextures = true;
  }
  if (FHasNormals) {
    _target.FNormals.Assign(FNormals);
    _target.FHasNormals = true;
  }
  if (FHasPartDescriptors) {
    _target.FPartDescriptors.Assign(FPartDescriptors);
    _target.FHasPartDescriptors = true;
  }
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::CreateCopy() const {
  auto copy = std::make_unique<TGIS_ShapeMultiPatch>(this, shapes::RecordBlocks{}, false, 0,
                                                     nullptr, FDimension);
  copy->MakeOwnGeometry();
  return copy;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::CreateEmpty(shapes::ShapeLayer* _layer,
                                                              TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapeMultiPatch>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                                _dim);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::ClipWithTypes(const TGIS_Extent& _extent,
                                                                bool _internal, bool _3d) const {
  auto result = std::make_unique<TGIS_ShapeMultiPatch>(
      nullptr, shapes::RecordBlocks{}, false, FUid, FLayer, _3d ? FDimension : gisDimensionUnknown);
  CopyChangedFieldsTo(*result);
  CopyParamsTo(*result);
  CopyDataTo(*result);
  return ClipInto(std::move(result), _extent, _internal, _3d,
                  [this](TGIS_Shape& _result, int _sourcePart) {
                    _result.SetPartType(_result.GetNumParts() - 1, GetPartType(_sourcePart));
                  });
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::ClipToExtent(const TGIS_Extent& _extent,
                                                               bool _internal) const {
  return ClipWithTypes(_extent, _internal, false);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::ClipToExtent3D(const TGIS_Extent& _extent,
                                                                 bool _internal) const {
  return ClipWithTypes(_extent, _internal, true);
}

double TGIS_ShapeMultiPatch::ShoelaceArea(
    const std::function<TGIS_Point(const TGIS_Point&)>& _convert) const {
  // Sums are taken about the first usable point, so that far-off coordinates keep their digits.
  bool haveOrigin = false;
  TGIS_Point origin;
  const auto twiceArea = [&](int _part, std::span<const int> _positions) {
    double sum = 0;
    TGIS_Point a = _convert(GetPoint(_part, _positions.back()));
    for (const int pos : _positions) {
      const TGIS_Point b = _convert(GetPoint(_part, pos));
      if (!haveOrigin && !shapes::IsUnusable(b)) origin = b, haveOrigin = true;
      if (!shapes::IsUnusable(a) && !shapes::IsUnusable(b))
        sum += foundation::Cross(GisPointSubtract(a, origin), GisPointSubtract(b, origin));
      a = b;
    }
    return std::fabs(sum);
  };
  const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(*this);
  double twice = 0;
  for (const auto& surface : faces.surfaces)
    for (const auto& triangle : surface.triangles) twice += twiceArea(surface.part, triangle);
  std::vector<int> ring;
  for (const auto& polygon : faces.polygons) {
    double face = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      ring.resize(static_cast<std::size_t>(GetPartSize(polygon[i])));
      for (std::size_t pos = 0; pos < ring.size(); ++pos) ring[pos] = static_cast<int>(pos);
      face += i == 0 ? twiceArea(polygon[i], ring) : -twiceArea(polygon[i], ring);
    }
    // Holes that cross out of their outer ring can outweigh it: such a face covers nothing.
    twice += std::max(face, 0.0);
  }
  return twice / 2;
}
