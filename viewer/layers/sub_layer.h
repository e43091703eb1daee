#pragma once

#include "viewer/layers/sub_layer_forwarding.h"

// A plain sub-layer: everything but its identity and switches is its parent's.
class TGIS_SubLayer : public SubLayerOf<TGIS_LayerAbstract> {
 public:
  // The parent's extent is replaced by the given one.
  void SetExtent(const TGIS_Extent& _value) override {
    if (parent()) parent()->SetExtent(_value);
    else TGIS_LayerAbstract::SetExtent(_value);
  }
  void SetProjectedExtent(const TGIS_Extent& _value) override {
    if (parent()) parent()->SetProjectedExtent(_value);
    else TGIS_LayerAbstract::SetProjectedExtent(_value);
  }
};
