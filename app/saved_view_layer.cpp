#include "app/saved_view_layer.h"

#include <algorithm>
#include <memory>

#include "vector/layer_vector.h"
#include "viewer/viewer.h"

void KeepSavedView(TGIS_Viewer& viewer, const TGIS_Extent& view) {
  if (GisIsEmptyExtent(view) || GisIsDegenerateExtent(view)) return;
  const std::vector<TGIS_LayerAbstract*> layers = viewer.Items();
  if (std::any_of(layers.begin(), layers.end(),
                  [](const TGIS_LayerAbstract* layer) { return layer->IsPersistent(); }))
    return;
  if (auto* kept = viewer.Get(kSavedViewLayerName)) {
    kept->SetExtent(view);
    viewer.RecalcExtent();
    return;
  }
  auto layer = std::make_unique<TGIS_LayerVector>();
  // The extent is the layer's whole content: opening it finds nothing to compute.
  layer->SetExtent(view);
  layer->SetName(kSavedViewLayerName);
  // In the chart's system, so that a change of the chart's system carries the view along.
  layer->SetCS(viewer.CS());
  layer->SetHideFromLegend(true);
  viewer.Add(std::move(layer));
}

void DropSavedView(TGIS_Viewer& viewer) {
  if (viewer.Get(kSavedViewLayerName) != nullptr) viewer.Delete(kSavedViewLayerName);
}
