#include "formats/vector/vector_layers.h"

#include <mutex>

#include "formats/vector/shp/layer_shp.h"
#include "viewer/layers/layer_registry.h"

namespace formats {

namespace {

// The shapefile driver's operations: the set of the operation ordinals 1, 2, 4 and 8.
constexpr TGIS_RegisteredOperations kShapefileOperations = 278;

void registerAll() {
  RegisterLayer("ZQ-SHP", "ArcView Shape Files",
                [] { return std::make_unique<TGIS_LayerSHP>(); }, ".shp",
                gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, kShapefileOperations,
                1, true);
}

}  // namespace

void RegisterVectorLayers() {
  static std::once_flag once;
  std::call_once(once, registerAll);
}

}  // namespace formats
