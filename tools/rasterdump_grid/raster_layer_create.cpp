/*
 * Creates the layer for a path without opening it, and rejects whatever is not a pixel layer.
 */
#include "tools/rasterdump_grid/raster_layer_create.h"

#include <cstdio>

#include "formats/raster/raster_layers.h"
#include "viewer/layers/layer_registry.h"

std::unique_ptr<TGIS_LayerAbstract> CreateRasterLayer(const std::string& _path,
                                                      TGIS_LayerPixel*& _pixel) {
  formats::RegisterRasterLayers();
  std::unique_ptr<TGIS_LayerAbstract> created = GisCreateLayer("", _path);
  // The cast gives null both for no layer and for one of another kind, so one test covers both.
  _pixel = dynamic_cast<TGIS_LayerPixel*>(created.get());
  if (!_pixel) {
    std::fprintf(stderr, "rasterdump: %s: no raster layer reads this file\n", _path.c_str());
    return nullptr;
  }
  created->SetPath(_path);
  return created;
}
