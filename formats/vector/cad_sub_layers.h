#pragma once

#include <string>
#include <unordered_map>

class TGIS_LayerVector;
class TGIS_SubLayerVector;

// The sub-layers of a drawing's vector layer, one per layer of the drawing, which the legend
// shows under it: each shows and hides the parent's shapes whose field (DXF_LAYER, DWG_LAYER)
// holds its name. The shapes stay in the parent's items; each points at its sub-layer. Names are
// matched exactly, so Walls and WALLS are two sub-layers.
namespace cad {

class SubLayers {
 public:
  SubLayers(TGIS_LayerVector& _parent, std::string _field)
      : parent(_parent), field(std::move(_field)) {}
  SubLayers(const SubLayers&) = delete;
  SubLayers& operator=(const SubLayers&) = delete;

  // The sub-layer of that name; null when there is none.
  TGIS_SubLayerVector* Find(const std::string& _name) const;
  // Appends a sub-layer of that name to the parent's list (made when it has none), switched on
  // or off by `_active`, in the parent's viewer. A sub-layer shares the parent's fields and
  // styling sections, so it needs none of its own.
  TGIS_SubLayerVector* Create(const std::string& _name, bool _active);
  // Drops every sub-layer with the parent's list.
  void Clear();

 private:
  TGIS_LayerVector& parent;
  std::string field;
  std::unordered_map<std::string, TGIS_SubLayerVector*> byName;
};

}  // namespace cad
