#include <cmath>
#include <memory>
#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"
#include "shapes/shape_complex.h"
#include "viewer/layers/layer_transform.h"

namespace {

bool IsActive(const TGIS_Transform* _transform) { return _transform && _transform->Active(); }

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateCopyCS(TGIS_CSCoordinateSystem* _cs,
                                                     TGIS_Transform* _rectification) const {
  if (FLayer) return CreateCopyCS(FLayer->CS(), _cs, FLayer, _rectification);
  if (IsActive(_rectification)) return CreateCopyCS(_cs, _cs, nullptr, _rectification);
  return CreateCopy();
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateCopyCS(TGIS_CSCoordinateSystem* _source,
                                                     TGIS_CSCoordinateSystem* _cs,
                                                     shapes::ShapeLayer* _layer,
                                                     TGIS_Transform* _rectification) const {
  if (!_source || !_cs) return nullptr;
  TGIS_Transform* transform = FLayer ? FLayer->ActiveTransform() : nullptr;
  TGIS_Transform* untransform = IsActive(_rectification) ? _rectification : nullptr;
  // A system's conversion into itself leaves its last error standing, so it is not asked.
  const bool sameSystem = _cs->IsSame(_source);

  std::unique_ptr<TGIS_Shape> copy = CreateEmpty(_layer, FDimension);
  copy->FUid = FUid;
  // Changed values and an own style mean something only to a layer.
  if (_layer) {
    CopyChangedFieldsTo(*copy);
    CopyParamsTo(*copy);
  }
  if (FShapeType == gisShapeTypeComplex) {
    // Members are copied one by one; their own geometry holds the points.
    const auto& members = static_cast<const TGIS_ShapeComplex&>(*this);
    auto& copied = static_cast<TGIS_ShapeComplex&>(*copy);
    for (int i = 0; i < members.ShapesCount(); ++i)
      copied.AddShape(members.GetShape(i)->CreateCopyCS(_source, _cs, _layer, _rectification));
    return copy;
  }
  const LockSwitch stored(*this, gisLockProjection);
  copy->Lock(gisLockInternal);
  std::vector<TGIS_Point3D> given;
  std::vector<TGIS_Point3D> converted;
  std::vector<int> outcomes;
  for (int part = 0; part < GetNumParts(); ++part) {
    copy->AddPart();
    // A multipatch's faces stay the kind of face they were.
    if (FShapeType == gisShapeTypeMultiPatch) copy->SetPartType(part, GetPartType(part));
    const int size = GetPartSize(part);
    given.resize(static_cast<std::size_t>(size));
    for (int pos = 0; pos < size; ++pos) {
      TGIS_Point3D& p = given[static_cast<std::size_t>(pos)];
      p = GetPoint3D(part, pos);
      if (transform) transform->Transform3D_Ref(p);
    }
    converted = given;
    outcomes.assign(given.size(), GIS_CS_ERROR_NONE);
    if (!sameSystem) _cs->FromCS3D_Array(_source, converted, outcomes);
    for (std::size_t i = 0; i < converted.size(); ++i) {
      const TGIS_Point3D& q = converted[i];
      if (outcomes[i] != GIS_CS_ERROR_NONE || !std::isfinite(q.X) || !std::isfinite(q.Y) ||
          shapes::IsUnusable({q.X, q.Y})) {
        // The refused point's own conversion leaves Error as it stands after a refusal.
        if (!sameSystem) _cs->FromCS3D(_source, given[i]);
        throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_NOTSOLVABLE), "", 0);
      }
      // Into the receiving layer's stored coordinates, which it rectifies when it reads them.
      TGIS_Point3D stored = q;
      if (untransform) untransform->Untransform3D_Ref(stored);
      copy->AppendStoredPoint3D(stored);
    }
  }
  copy->Unlock();
  return copy;
}

TGIS_Shape* TGIS_Shape::PrepareExportShape(TGIS_CSCoordinateSystem* _cs,
                                           const TGIS_Extent& _extent, bool _truncate,
                                           bool _copyfield, std::unique_ptr<TGIS_Shape>& _owned,
                                           TGIS_Transform* _rectification) {
  _owned.reset();
  TGIS_Shape* result = this;
  if (_truncate) {
    _owned = GetIntersect(_extent);
    result = _owned.get();
  }
  // Without a target system the shape goes as stored, clipped only: the layer taking it converts
  // it, and a layer writing its own shapes back keeps its rectification for reading them.
  const bool converts =
      FLayer && result && _cs &&
      ((FLayer->CS() && FLayer->CS()->CanConvert(_cs)) || FLayer->ActiveTransform() ||
       IsActive(_rectification));
  if (converts) {
    std::unique_ptr<TGIS_Shape> converted = result->CreateCopyCS(_cs, _rectification);
    _owned = std::move(converted);
    result = _owned.get();
  }
  if (_copyfield && result && result != this) {
    result->SetLayer(FLayer);
    CopyChangedFieldsTo(*result);
  }
  if (result) result->Lock(gisLockInternal);
  return result;
}
