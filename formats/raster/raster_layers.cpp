#include "formats/raster/raster_layers.h"

#include <mutex>

#include "formats/raster/tiff/layer_tiff.h"
#include "formats/raster/transform_file.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/layers/layer_transform.h"

namespace formats {

namespace {

// The TIFF driver's operations: the set of the operation ordinals 1, 2 and 4.
constexpr TGIS_RegisteredOperations kTiffOperations = 22;

void registerAll() {
  GisSetTransformReader(GisReadTransformFile);
  RegisterLayer("ZQ-TIFF", "Tag Image File Format",
                [] { return std::make_unique<TGIS_LayerTIFF>(); }, ".tif;.tiff",
                gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, kTiffOperations, true);
}

}  // namespace

void RegisterRasterLayers() {
  static std::once_flag once;
  std::call_once(once, registerAll);
}

}  // namespace formats
