#include "formats/vector/vector_layers.h"

#include <mutex>

#include "formats/vector/dgn/layer_dgn.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/wfs/layer_wfs.h"
#include "viewer/layers/layer_registry.h"

namespace formats {

namespace {

// The shapefile driver's operations: the set of the operation ordinals 1, 2, 4 and 8.
constexpr TGIS_RegisteredOperations kShapefileOperations = 278;
// The drawing exchange driver's operations: the set of the operation ordinals 1, 2 and 4.
constexpr TGIS_RegisteredOperations kDrawingExchangeOperations = 22;
// The design file driver's operations: the set of the operation ordinal 1 only.
constexpr TGIS_RegisteredOperations kDesignFileOperations = 2;
// The drawing driver's operations: the set of the operation ordinal 1 only.
constexpr TGIS_RegisteredOperations kDrawingOperations = 2;

void registerAll() {
  RegisterLayer("ZQ-SHP", "ArcView Shape Files",
                [] { return std::make_unique<TGIS_LayerSHP>(); }, ".shp",
                gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, kShapefileOperations,
                1, true);
  RegisterLayer("ZQ-DXF", "AutoCAD DXF", [] { return std::make_unique<TGIS_LayerDXF>(); },
                ".dxf", gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal,
                kDrawingExchangeOperations, 100, true);
  RegisterLayer("ZQ-DGN", "MicroStation Native Format",
                [] { return std::make_unique<TGIS_LayerDGN>(); }, ".dgn",
                gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, kDesignFileOperations,
                100, true);
  RegisterLayer("ZQ-DWG", "AutoCAD DWG", [] { return std::make_unique<TGIS_LayerDWG>(); },
                ".dwg", gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal,
                kDrawingOperations, false);
  RegisterWebFeatureLayer([] { return std::make_unique<TGIS_LayerWFS>(); });
}

}  // namespace

void RegisterVectorLayers() {
  static std::once_flag once;
  std::call_once(once, registerAll);
}

}  // namespace formats
