/*
 * Turns a path into an opened raster layer, or into a message and an exit code. Registration comes
 * first, then the layer is created, checked to be a pixel layer, given its dormant mode and
 * opened.
 */
#include "tools/rasterdump/raster_layer_open.h"

#include <cstdio>
#include <exception>

#include "formats/raster/raster_layers.h"
#include "foundation/paths.h"
#include "viewer/layers/layer_registry.h"

std::unique_ptr<TGIS_LayerPixel> OpenRasterLayer(const std::string& _path, int& _exitCode,
                                                 TGIS_LayerDormantMode _dormantMode,
                                                 FILE* _messages) {
  formats::RegisterRasterLayers();
  std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer("", _path);
  auto* pixel = dynamic_cast<TGIS_LayerPixel*>(layer.get());
  // Stands for both refusals below; only a failed open changes it to 1, and success to 0.
  _exitCode = 2;
  if (!pixel) {
    std::fprintf(_messages, "rasterdump: %s: no raster layer reads this file\n", _path.c_str());
    return nullptr;
  }
  if (!GisFileExistsNoRaise(_path)) {
    std::fprintf(_messages, "rasterdump: %s: no such file\n", _path.c_str());
    return nullptr;
  }
  pixel->SetDormantMode(_dormantMode);
  try {
    pixel->Open();
  } catch (const std::exception& e) {
    std::fprintf(_messages, "rasterdump: %s: %s\n", _path.c_str(), e.what());
    _exitCode = 1;
    return nullptr;
  }
  _exitCode = 0;
  // Both pointers name the same object, so ownership is let go here and taken up by the returned
  // pointer, without a second delete.
  layer.release();
  return std::unique_ptr<TGIS_LayerPixel>(pixel);
}
