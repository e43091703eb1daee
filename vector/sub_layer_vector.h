#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vector/layer_vector.h"
#include "viewer/layers/sub_layer_forwarding.h"

// A vector sub-layer: one class of the parent's shapes (those whose SubLayersField holds the
// sub-layer's name), shown and hidden on its own. It keeps no shapes: switching it off adds a
// condition to the parent's Scope, and its fields and index are the parent's.
class TGIS_SubLayerVector : public SubLayerOf<TGIS_LayerVector> {
 public:
  // The sub-layer's own switch; then the parent's Scope excludes every inactive sibling, e.g.
  // (DXF_LAYER<>'Walls') AND (DXF_LAYER<>'Doors'), and is empty when all are active.
  void SetActive(bool _value) override;
  // The parent's extent grows by the given one.
  void SetExtent(const TGIS_Extent& _value) override;
  void SetProjectedExtent(const TGIS_Extent& _value) override;
  // Through the parent only; false without one.
  bool DrawEx() override;
  bool DrawLabelEx() override;
  bool DrawChartEx() override;

  // The parent's fields and index when the parent is a vector layer.
  std::string GetPathRTree() const override;
  bool GetUseRTree() const override;
  TGIS_RTree* GetRTreeFile() const override;
  const std::vector<std::unique_ptr<TGIS_FieldInfo>>& GetFields() const override;
  int FieldsCount() const override;
  int FindField(const std::string& _name) const override;
  TGIS_FieldInfo* FieldInfo(int _id) const override;

 private:
  TGIS_LayerVector* vectorParent() const { return dynamic_cast<TGIS_LayerVector*>(parent()); }
};
