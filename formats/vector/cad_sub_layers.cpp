/*
 * Keeps a name index over sub-layers that the parent's list owns. Create enters each new one in
 * both and Clear empties both, so the index's raw pointers hold only while the parent's list stays
 * in place.
 */
#include "formats/vector/cad_sub_layers.h"

#include <memory>

#include "vector/sub_layer_vector.h"

namespace cad {

TGIS_SubLayerVector* SubLayers::Find(const std::string& _name) const {
  const auto it = byName.find(_name);
  return it != byName.end() ? it->second : nullptr;
}

// Makes no check for a name already present, so call Find first: a repeat appends a second
// sub-layer while emplace keeps the index on the first.
TGIS_SubLayerVector* SubLayers::Create(const std::string& _name, bool _active) {
  if (!parent.SubLayers())
    parent.SetSubLayers(std::make_unique<TGIS_LayerAbstract::SubLayerList>());
  auto sub = std::make_unique<TGIS_SubLayerVector>();
  TGIS_SubLayerVector* result = sub.get();
  sub->SetName(_name);
  sub->SetCaption(_name);
  sub->SetParentLayer(&parent);
  sub->SetSubLayersField(field);
  sub->SetSupportedShapes(TGIS_ShapeSet{gisShapeTypePoint, gisShapeTypeMultiPoint,
                                        gisShapeTypeArc, gisShapeTypePolygon});
  sub->SetIgnoreShapeParams(parent.IgnoreShapeParams());
  if (parent.Viewer()) sub->SetViewer(parent.Viewer());
  parent.SubLayers()->push_back(std::move(sub));
  // Switching it off narrows the parent's scope by its siblings: it must be among them first.
  result->SetActive(_active);
  byName.emplace(_name, result);
  return result;
}

void SubLayers::Clear() {
  parent.SetSubLayers(nullptr);
  byName.clear();
}

}  // namespace cad
