#include "formats/raster/raster_layers.h"

#include <mutex>

#include "formats/raster/transform_file.h"
#include "viewer/layers/layer_transform.h"

namespace formats {

void RegisterRasterLayers() {
  static std::once_flag once;
  std::call_once(once, [] { GisSetTransformReader(GisReadTransformFile); });
}

}  // namespace formats
